/*
 * Takes a count, limited to 1 to 300 by its field, and hands it to the scene's CreateTween on OK;
 * a failed read leaves the dialog open.
 */
#include "panels/TweenDlg.h"

#include "model/Scene.h"
#include "panels/EditCtrl.h"

CTweenDlg::CTweenDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CTweenDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_EditCtrlInt(dx, IDC_COUNT, m_insertCount);
}

BOOL CTweenDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* field = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_COUNT))) field->SetRange(1.0, 300.0);
    UpdateData(FALSE);
    return TRUE;
}

void CTweenDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    GetScene().CreateTween(m_insertCount);
    EndDialog(IDOK);
}
