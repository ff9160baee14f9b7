#include "panels/ScenePage.h"

#include "model/Scene.h"

#include <functional>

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
    if (!shown) EmptyNumberFields(fields, fieldCount);
}

void CScenePage::EmptyNumberFields(const UINT* fields, int fieldCount)
{
    if (!GetSafeHwnd()) return;
    // A number field shows its value in the edit inside it: that is what must go, or the field
    // would still show the last object's number.
    std::function<void(CWnd*)> emptyEdits = [&](CWnd* w) {
        for (CWnd* inner = w->GetWindow(GW_CHILD); inner; inner = inner->GetNextWindow()) {
            if (inner->GetClassName() == "Edit") inner->SetWindowText("");
            emptyEdits(inner);
        }
    };
    for (int i = 0; i < fieldCount; ++i)
        if (CWnd* field = GetDlgItem(static_cast<int>(fields[i]))) {
            field->SetWindowText("");
            emptyEdits(field);
        }
}

void CScenePage::OnSceneChanged()
{
    OnObjectChanged(GetScene().GetCurrentObject());
}
