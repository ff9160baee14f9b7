/*
 * Exchanges the capture kind and interval between the dialog's controls and its members, limiting
 * the interval field to 1 to 1000 before UpdateData fills it.
 */
#include "panels/CaptureSourceDlg.h"

#include "panels/EditCtrl.h"

CCaptureSourceDlg::CCaptureSourceDlg(CWnd* parent) : CDialog(1372, parent) {}

BOOL CCaptureSourceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* field = dynamic_cast<CEditCtrl*>(GetDlgItem(941))) field->SetRange(1, 1000);
    UpdateData(FALSE);
    return TRUE;
}

void CCaptureSourceDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, 849, m_kind);
    DDX_EditCtrlInt(dx, 941, m_interval);
}
