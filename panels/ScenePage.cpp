#include "panels/ScenePage.h"

#include "model/Scene.h"

CScenePage::CScenePage(UINT templateId, CWnd* parent) : CDialog(templateId, parent), m_observer(this), m_templateId(templateId)
{
}

// The observer leaves the scene's list when it goes, before the dialog part.
CScenePage::~CScenePage() = default;

void CScenePage::OnObjectChanged(CGraphObj*) {}

void CScenePage::OnSceneChanged()
{
    OnObjectChanged(GetScene().GetCurrentObject());
}
