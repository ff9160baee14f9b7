/*
 * Registers itself as the tools' options panel once its dialog is initialised, and on destruction
 * withdraws that registration unless another panel has taken its place.
 */
#include "tools/ToolOptionsPanel.h"

#include "tools/ToolWindows.h"

CToolOptionsPanel::CToolOptionsPanel(CWnd* parent) : CScenePage(kTemplateId, parent) {}

CToolOptionsPanel::~CToolOptionsPanel()
{
    if (GetToolOptionsPanel() == this) SetToolOptionsPanel(nullptr);
}

BOOL CToolOptionsPanel::Create(CWnd* parent)
{
    CDialog::Create(kTemplateId, parent);
    return TRUE;
}

BOOL CToolOptionsPanel::OnInitDialog()
{
    CScenePage::OnInitDialog();
    SetToolOptionsPanel(this);
    return TRUE;
}
