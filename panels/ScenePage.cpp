#include "panels/ScenePage.h"

#include "model/Scene.h"

CScenePage::CScenePage(UINT templateId, CWnd* parent) : CDialog(templateId, parent), m_observer(this), m_templateId(templateId)
{
}

// The observer leaves the scene's list when it goes, before the dialog part.
CScenePage::~CScenePage() = default;

void CScenePage::OnObjectChanged(CGraphObj*) {}

void CScenePage::ShowObjectControls(bool shown, const UINT* fields, int fieldCount)
{
    if (!GetSafeHwnd()) return;
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetNextWindow()) child->EnableWindow(shown);
    if (shown) return;
    for (int i = 0; i < fieldCount; ++i)
        if (CWnd* field = GetDlgItem(static_cast<int>(fields[i]))) field->SetWindowText("");
}

void CScenePage::OnSceneChanged()
{
    OnObjectChanged(GetScene().GetCurrentObject());
}
