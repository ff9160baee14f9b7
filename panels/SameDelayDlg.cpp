#include "panels/SameDelayDlg.h"

#include "model/Scene.h"
#include "panels/EditCtrl.h"

CSameDelayDlg::CSameDelayDlg(CWnd* parent) : CDialog(IDD_SAME_DELAY, parent)
{
    m_delay = GetScene().GetSystemSet().defaultFrameDelay;
}

BOOL CSameDelayDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* field = dynamic_cast<CEditCtrl*>(GetDlgItem(525))) field->SetRange(1, 10000);
    UpdateData(FALSE);
    return TRUE;
}

void CSameDelayDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_EditCtrlInt(dx, 525, m_delay);
}

void CSameDelayDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // Frames made from now on start with this delay too; the settings keep it.
    GetScene().GetSystemSet().defaultFrameDelay = m_delay;
    EndDialog(IDOK);
}
