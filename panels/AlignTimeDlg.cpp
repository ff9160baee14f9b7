/*
 * Exchanges an interval, with the edit field's range set to 0..300, and the zero-based index of a
 * radio button. OK passes both to the scene; if the exchange fails, the dialog stays open and
 * nothing is aligned.
 */
#include "panels/AlignTimeDlg.h"

#include "model/Scene.h"
#include "panels/EditCtrl.h"

CAlignTimeDlg::CAlignTimeDlg(CWnd* parent) : CDialog(1416, parent) {}

BOOL CAlignTimeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* field = dynamic_cast<CEditCtrl*>(GetDlgItem(937))) field->SetRange(0, 300);
    UpdateData(FALSE);
    return TRUE;
}

void CAlignTimeDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, 1075, m_style);
    DDX_EditCtrlInt(dx, 937, m_interval);
}

void CAlignTimeDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    GetScene().AlignSelectedTime(m_interval, m_style);
    EndDialog(IDOK);
}
