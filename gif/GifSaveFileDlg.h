#pragma once

// The save dialog of the GIF export. Below the file list it offers an HTML link to the
// animation, built from the chosen path, an optional URL and an optional description, for the
// user to copy into a web page.

#include "platform/FileDialog.h"
#include "platform/MessageMap.h"

#include <string>

// "<a href="URL"><img src="path" border= 0 ALT="description"></a>", every value escaped for an
// attribute so that a quote in a file name cannot break the snippet.
std::string MakeGifHtmlSnippet(const std::string& path, const std::string& url, const std::string& description);
std::string HtmlEscapeAttribute(const std::string& text);

class CGifSaveFileDlg : public CFileDialog {
public:
    enum { IDD = 1330, IDC_URL = 536, IDC_HTML = 538, IDC_DESCRIPTION = 541 };

    CGifSaveFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags, const char* filter,
                    CWnd* parent);
    INT_PTR DoModal() override;

    std::string m_url;
    std::string m_html;
    std::string m_description;

    class CPage : public CDialog {
    public:
        explicit CPage(CGifSaveFileDlg& owner) : m_owner(owner) {}
        BOOL OnInitDialog() override;
        void DoDataExchange(CDataExchange* dx) override;
        // Takes the controls, builds the snippet for the path and shows it.
        void Refresh(const std::string& path);

    protected:
        afx_msg void OnChange();
        DECLARE_MESSAGE_MAP()

    private:
        CGifSaveFileDlg& m_owner;
        bool m_refreshing = false;
    };

private:
    CPage m_page;
    std::string m_initialName;
};
