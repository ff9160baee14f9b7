/*
 * Offers the next step after an object was created and carries it out. ShowAfterCreateWizard first
 * checks the stored and the per-run opt-outs, then runs the dialog; OnOK saves the answers and
 * passes the chosen action to Act, which selects a tool or opens the key-frames dialog. Cancelling
 * goes past OnOK, so nothing is saved and no action follows.
 */
#include "tools/ObjectsWizardDlg.h"

#include "model/Scene.h"
#include "panels/PredefKeyFramesDlg.h"
#include "platform/Profile.h"
#include "tools/RectTool.h"
#include "tools/ToolManager.h"

namespace {

constexpr const char* kSection = "After Create Wizard";

// The tool ids of the actions that switch tools (Select, Skirl, FFD, image effect).
int ToolOfAction(int action)
{
    switch (action) {
    case CObjectsWizardDlg::kTransform: return 298;
    case CObjectsWizardDlg::kDecoration: return 330;
    case CObjectsWizardDlg::kFormEffect: return 376;
    case CObjectsWizardDlg::kImageEffect: return 378;
    // Key frames have no tool, so that action gets -1 like an unknown one; Act deals with it
    // before asking here.
    default: return -1;
    }
}

}  // namespace

int& CObjectsWizardDlg::NotAskThisRun()
{
    static int flag = 0;
    return flag;
}

CObjectsWizardDlg::CObjectsWizardDlg(CWnd* parent) : CDialog(IDD, parent)
{
    m_nextAction = GetAppProfile().GetProfileInt(kSection, "Select", 0);
    m_notAskThisRun = NotAskThisRun();
}

BOOL CObjectsWizardDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nextAction = GetAppProfile().GetProfileInt(kSection, "Select", 0);
    // A stored number outside 0 to 4 would match no radio button; 7, for instance, becomes 0.
    if (m_nextAction < kTransform || m_nextAction > kImageEffect) m_nextAction = kTransform;
    m_neverAsk = GetAppProfile().GetProfileInt(kSection, "Never Ask", 0);
    UpdateData(FALSE);
    return TRUE;
}

void CObjectsWizardDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, kFirstAction, m_nextAction);
    DDX_Check(dx, kNeverAsk, m_neverAsk);
    DDX_Check(dx, kNotAskThisRun, m_notAskThisRun);
}

void CObjectsWizardDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
    NotAskThisRun() = m_notAskThisRun;
    GetAppProfile().WriteProfileInt(kSection, "Select", m_nextAction);
    GetAppProfile().WriteProfileInt(kSection, "Never Ask", m_neverAsk);
    Act(m_nextAction, GetParent());
}

void CObjectsWizardDlg::Act(int action, CWnd* parent)
{
    if (action == kKeyFrames) {
        RunPredefKeyFramesOnCurrentObject(parent);
        return;
    }
    const int tool = ToolOfAction(action);
    if (tool < 0) return;
    CToolManager& tools = GetScene().GetToolManager();
    const int index = tools.IndexOfTool(tool);
    if (index >= 0) tools.SelectTool(index);
}

void ShowAfterCreateWizard()
{
    // The default -1 stands for a missing entry and lets the dialog show, just as 0 does; 1 keeps
    // it away.
    const int neverAsk = GetAppProfile().GetProfileInt(kSection, "Never Ask", -1);
    if ((neverAsk != -1 && neverAsk != 0) || CObjectsWizardDlg::NotAskThisRun()) return;
    CObjectsWizardDlg dialog;
    dialog.DoModal();
}
