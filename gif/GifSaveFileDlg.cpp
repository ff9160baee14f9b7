/*
 * Builds an HTML link for a GIF being saved and shows it on an extra page of the save dialog. The
 * page exchanges its three texts directly with the dialog's members, so they outlast the page's
 * controls. Each edit of the URL or description rebuilds the snippet from the initial file name,
 * and DoModal builds it once more after OK.
 */
#include "gif/GifSaveFileDlg.h"

std::string HtmlEscapeAttribute(const std::string& text)
{
    // One pass over the input, so the ampersands of inserted entities are not escaped again: a"b&c
    // becomes a&quot;b&amp;c.
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string MakeGifHtmlSnippet(const std::string& path, const std::string& url, const std::string& description)
{
    return "<a href=\"" + HtmlEscapeAttribute(url) + "\"><img src=\"" + HtmlEscapeAttribute(path) +
           "\" border= 0 ALT=\"" + HtmlEscapeAttribute(description) + "\"></a>";
}

BEGIN_MESSAGE_MAP(CGifSaveFileDlg::CPage, CDialog)
ON_EN_CHANGE(CGifSaveFileDlg::IDC_URL, OnChange)
ON_EN_CHANGE(CGifSaveFileDlg::IDC_DESCRIPTION, OnChange)
END_MESSAGE_MAP()

CGifSaveFileDlg::CGifSaveFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags,
                                 const char* filter, CWnd* parent)
    : CFileDialog(open, defaultExt, fileName, flags | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter, parent),
      m_page(*this), m_initialName(fileName ? fileName : "")
{
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    SetExtraPage(&m_page, IDD);
}

INT_PTR CGifSaveFileDlg::DoModal()
{
    const INT_PTR result = CFileDialog::DoModal();
    // The snippet names the file finally chosen.
    if (result == IDOK) m_html = MakeGifHtmlSnippet(GetPathName(), m_url, m_description);
    return result;
}

void CGifSaveFileDlg::CPage::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_URL, m_owner.m_url);
    DDX_Text(dx, IDC_HTML, m_owner.m_html);
    DDX_Text(dx, IDC_DESCRIPTION, m_owner.m_description);
}

BOOL CGifSaveFileDlg::CPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    Refresh(m_owner.m_initialName);
    return TRUE;
}

void CGifSaveFileDlg::CPage::Refresh(const std::string& path)
{
    // UpdateData(FALSE) writes the edit controls, which can raise EN_CHANGE and come back here
    // through OnChange; the flag ends that recursion.
    if (m_refreshing) return;
    m_refreshing = true;
    // Fetches the typed URL and description first, or the write-back below would replace them with
    // the old values.
    UpdateData(TRUE);
    m_owner.m_html = MakeGifHtmlSnippet(path, m_owner.m_url, m_owner.m_description);
    UpdateData(FALSE);
    m_refreshing = false;
}

void CGifSaveFileDlg::CPage::OnChange() { Refresh(m_owner.m_initialName); }
