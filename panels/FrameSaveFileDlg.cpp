/*
 * Adds a page of export settings to the standard save dialog and keeps them in the dialog's own
 * members. The page reads those members when it opens and writes them back on each edit or click,
 * so the caller finds the last values there after the dialog closes.
 */
#include "panels/FrameSaveFileDlg.h"

#include "panels/EditCtrl.h"

BEGIN_MESSAGE_MAP(CFrameSaveFileDlg::CPage, CDialog)
ON_EN_CHANGE(CFrameSaveFileDlg::IDC_QUALITY, OnChange)
ON_BN_CLICKED(CFrameSaveFileDlg::IDC_TRUE_COLOR, OnChange)
END_MESSAGE_MAP()

CFrameSaveFileDlg::CFrameSaveFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags,
                                     const char* filter, CWnd* parent)
    : CFileDialog(open, defaultExt, fileName, flags | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter, parent), m_page(*this)
{
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    SetExtraPage(&m_page, IDD);
}

void CFrameSaveFileDlg::CPage::DoDataExchange(CDataExchange* dx)
{
    DDX_EditCtrlInt(dx, IDC_QUALITY, m_owner.m_quality);
    DDX_Check(dx, IDC_TRUE_COLOR, m_owner.m_trueColor);
}

BOOL CFrameSaveFileDlg::CPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* quality = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_QUALITY))) quality->SetRange(1, 100);
    UpdateData(FALSE);
    ShowForType(static_cast<int>(m_owner.m_ofn.nFilterIndex));
    return TRUE;
}

void CFrameSaveFileDlg::CPage::ShowForType(int filterIndex)
{
    // Filter indexes count from 1, so index 2 shows the quality controls, index 1 the check box,
    // and other indexes hide both.
    const int showQuality = filterIndex == 2 ? SW_SHOW : SW_HIDE;
    if (CWnd* w = GetDlgItem(IDC_QUALITY_LABEL)) w->ShowWindow(showQuality);
    if (CWnd* w = GetDlgItem(IDC_QUALITY)) w->ShowWindow(showQuality);
    if (CWnd* w = GetDlgItem(IDC_TRUE_COLOR)) w->ShowWindow(filterIndex == 1 ? SW_SHOW : SW_HIDE);
}

// Saving at once means no separate step is needed when the dialog is accepted.
void CFrameSaveFileDlg::CPage::OnChange() { UpdateData(TRUE); }
