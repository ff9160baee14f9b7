#pragma once

// The file open and save dialog, with the filter string form "Description|*.ext;*.ex2|...||",
// several selections, an initial folder and a page of extra controls placed in the dialog.

#include "platform/Dialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_ENABLEHOOK = 0x20;
constexpr DWORD OFN_ENABLETEMPLATE = 0x40;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_CREATEPROMPT = 0x2000;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
constexpr DWORD OFN_EXPLORER = 0x80000;

struct OPENFILENAME {
    DWORD Flags = 0;
    DWORD nFilterIndex = 1;      // 1-based, as on Windows
    std::string lpstrInitialDir;
    std::string lpstrTitle;
    std::string lpstrDefExt;
};

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog();

    virtual INT_PTR DoModal();
    std::string GetPathName() const { return m_paths.empty() ? std::string() : m_paths.front(); }
    const std::vector<std::string>& GetPathNames() const { return m_paths; }
    std::string GetFileName() const;
    std::string GetFileExt() const;
    std::string GetFileTitle() const;
    std::string GetFolderPath() const;
    // Extra controls: a child dialog from its template placed under the dialog's own controls.
    // It is created before the dialog shows (its OnInitDialog runs) and destroyed after.
    void SetExtraPage(CDialog* page, UINT templateId) { m_extraPage = page; m_extraTemplate = templateId; }
    // Called while the dialog is open whenever the file it names changes (a click in the list,
    // a typed name); GetCurrentPath tells which.
    virtual void OnFileNameChange() {}
    const std::string& GetCurrentPath() const { return m_current; }
    // The list shows large icons, picture files as thumbnails of themselves, read by `reader`
    // (the program's own picture readers) on a thread of their own.
    using ThumbnailReader = std::function<bool(const std::string& path, std::vector<DWORD>& pixels, int& width, int& height)>;
    void SetThumbnailView(bool on, ThumbnailReader reader = {})
    {
        m_thumbnails = on;
        m_thumbnailReader = std::move(reader);
    }

    OPENFILENAME m_ofn;
    BOOL m_bOpenFileDialog;

    // The folder the last file dialog opened in and the paths it handed back (none when it was
    // cancelled), for tests.
    static const std::string& LastFolder();
    static const std::vector<std::string>& LastPaths();

    // "Desc|*.a;*.b|Desc2|*.c||" as Qt's name filters ("Desc (*.a *.b)").
    static std::vector<std::string> SplitFilter(const std::string& filter);
    // The patterns of each entry of such a filter: {{"*.a", "*.b"}, {"*.c"}}.
    static std::vector<std::vector<std::string>> FilterPatterns(const std::string& filter);
    // The name a save hands back for the name the user typed. Callers pass the default
    // extension in several forms ("anb", "*.GIF", even "Files(*.exe)"), so only its plain form
    // counts. A typed extension that one of the filters names is kept (a name of another type
    // is the user's choice of format); any other name gets the default extension when the
    // selected filter names it or takes every name, else the selected filter's first concrete
    // extension ("frame2" under "PNG(*.PNG)" becomes "frame2.PNG"). Given no default extension
    // at all, a name with any extension is kept.
    static std::string CompleteSavePath(const std::string& typed, const std::string& defaultExt,
                                        const std::string& filter, int filterIndex);

private:
    std::string m_filter;
    std::string m_fileName;
    CWnd* m_parent;
    std::vector<std::string> m_paths;
    CDialog* m_extraPage = nullptr;
    UINT m_extraTemplate = 0;
    std::string m_current;
    bool m_thumbnails = false;
    ThumbnailReader m_thumbnailReader;
};
