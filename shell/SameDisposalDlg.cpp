/*
 * Offers the four disposal methods in a list and, on OK, hands the chosen index to
 * SetFrameInfoField.
 */
#include "shell/SameDisposalDlg.h"

#include "model/FrameInfoEdit.h"
#include "platform/ComboBox.h"

CSameDisposalDlg::CSameDisposalDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CSameDisposalDlg::DoDataExchange(CDataExchange* dx) { DDX_CBIndex(dx, IDC_DISPOSAL, m_disposal); }

BOOL CSameDisposalDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DISPOSAL))) {
        combo->ResetContent();
        // The entry's position is the stored value, so the order must not change. The list is
        // filled before UpdateData(FALSE) selects an entry in it.
        for (const char* name : {"Browser decide", "Leave alone", "BackGround color", "Restore previous"}) combo->AddString(name);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CSameDisposalDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    SetFrameInfoField(FrameInfoField::Disposal, m_disposal);
    EndDialog(IDOK);
}
