#pragma once

// The open dialog for pictures. Below the file list: "Preview" with a swatch that shows the
// picture named in the dialog, fitted into a square area, the picture's size ("[w X h]" or
// "Unknown"), and, when the caller asks for it, "Load Part" (kept in the profile, "Image" /
// "LoadPart"). The list shows the pictures as thumbnails; several may be chosen at once when
// the caller allows it (OFN_ALLOWMULTISELECT).

#include "platform/FileDialog.h"
#include "platform/MessageMap.h"

#include <string>

class CImageFileDlg : public CFileDialog {
public:
    enum {
        IDD_PATTERN = 1316, // the preview swatch shows the picture as a pattern
        IDD = 1457,
        IDC_PREVIEW_CHECK = 1524,
        IDC_PREVIEW = 1523,
        IDC_PREVIEW_AREA = 1074,
        IDC_SIZE = 165,
        IDC_LOAD_PART = 1526,
    };

    CImageFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags, const char* filter,
                  CWnd* parent, bool pattern = false);
    INT_PTR DoModal() override;
    void OnFileNameChange() override;

    // Offer "Load Part" (hidden unless asked for).
    void ShowLoadPart(bool show) { m_showLoadPart = show; }
    UINT TemplateId() const { return m_templateId; }

    int m_bPreview = 1;
    int m_bLoadPart = 0;

    // Where a w x h picture shows in the preview area: as large as fits, keeping its shape,
    // centred.
    static RECT FitPreview(const RECT& area, int w, int h);

    class CPage : public CDialog {
    public:
        explicit CPage(CImageFileDlg& owner) : m_owner(owner) {}
        CImageFileDlg& Owner() { return m_owner; }
        BOOL OnInitDialog() override;
        void DoDataExchange(CDataExchange* dx) override;
        // Shows the size of the named file and its preview (hidden when there is none).
        void ShowFile(const std::string& path);

    protected:
        afx_msg void OnPreview();
        afx_msg void OnLoadPart();
        DECLARE_MESSAGE_MAP()

    private:
        CImageFileDlg& m_owner;
        std::string m_shown;
    };

private:
    void SaveLoadPart();

    CPage m_page;
    UINT m_templateId;
    bool m_showLoadPart = false;
};
