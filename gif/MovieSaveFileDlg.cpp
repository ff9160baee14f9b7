/*
 * Hosts an extra template page in the file dialog for both movie exports and notes a cancel. The
 * constructors attach the page before the dialog is shown. While it runs, the QuickTime page
 * exchanges its radios straight into the owner's m_compression, so GetResult is meant to be called
 * after DoModal has returned IDOK.
 */
#include "gif/MovieSaveFileDlg.h"

namespace {

constexpr DWORD kExtraPageFlags = OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;

}  // namespace

CMovieSaveFileDlg::CMovieSaveFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags,
                                     const char* filter, CWnd* parent)
    : CFileDialog(open, defaultExt, fileName, flags | kSaveFlags, filter, parent), m_page(*this)
{
    // The flags are added once the base constructor has run, so they join those the caller passed.
    m_ofn.Flags |= kExtraPageFlags;
    SetExtraPage(&m_page, IDD);
}

INT_PTR CMovieSaveFileDlg::DoModal()
{
    // An accepted name takes the radios with it (the file dialog exchanges the page's controls
    // on OK); anything else is a cancel.
    const INT_PTR result = CFileDialog::DoModal();
    if (result != IDOK) m_cancelled = 1;
    return result;
}

void CMovieSaveFileDlg::GetResult(QuickTimeExportContext& out) const
{
    out.path = GetPathName();
    out.compression = m_compression;
}

// DDX_Radio numbers the buttons of the group that starts at IDC_NORMAL from 0, so a set IDC_HIGH
// gives 1.
void CMovieSaveFileDlg::CPage::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IDC_NORMAL, m_owner.m_compression); }

CFLCSaveFileDlg::CFLCSaveFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags,
                                 const char* filter, CWnd* parent)
    : CFileDialog(open, defaultExt, fileName, flags | kSaveFlags, filter, parent)
{
    m_ofn.Flags |= kExtraPageFlags;
    SetExtraPage(&m_page, IDD);
}

INT_PTR CFLCSaveFileDlg::DoModal()
{
    const INT_PTR result = CFileDialog::DoModal();
    if (result != IDOK) m_cancelled = 1;
    return result;
}
