#pragma once

// The save dialogs of the QuickTime and FLC exports. The QuickTime one offers the "Code
// quality:" radios below the file list; the FLC one has an empty page. Both remember whether the
// user cancelled.

#include "gif/MovieExport.h"
#include "platform/FileDialog.h"

class CMovieSaveFileDlg : public CFileDialog {
public:
    enum { IDD = 1406, IDC_NORMAL = 966, IDC_HIGH = 968, IDC_LOSSLESS = 970 };

    CMovieSaveFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags, const char* filter,
                      CWnd* parent);
    INT_PTR DoModal() override;
    // The chosen path and compression index.
    void GetResult(QuickTimeExportContext& out) const;

    int m_compression = 0;  // 0 "Normal", 1 "High", 2 "Lossless"
    int m_cancelled = 0;

    class CPage : public CDialog {
    public:
        explicit CPage(CMovieSaveFileDlg& owner) : m_owner(owner) {}
        void DoDataExchange(CDataExchange* dx) override;

    private:
        CMovieSaveFileDlg& m_owner;
    };

private:
    CPage m_page;
};

class CFLCSaveFileDlg : public CFileDialog {
public:
    enum { IDD = 1462 };

    CFLCSaveFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags, const char* filter,
                    CWnd* parent);
    INT_PTR DoModal() override;

    int m_cancelled = 0;

private:
    CDialog m_page;
};
