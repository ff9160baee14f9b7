#pragma once

// The save dialog of the current-frame image export: the JPEG quality (shown for the JPEG type)
// and whether a BMP gets the rendered true-colour picture instead of the palette image.

#include "platform/FileDialog.h"
#include "platform/MessageMap.h"

class CFrameSaveFileDlg : public CFileDialog {
public:
    enum { IDD = 1370, IDC_QUALITY_LABEL = 1228, IDC_QUALITY = 1229, IDC_TRUE_COLOR = 936 };

    CFrameSaveFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags, const char* filter,
                      CWnd* parent);

    int m_quality = 75;
    int m_trueColor = 0;

    class CPage : public CDialog {
    public:
        explicit CPage(CFrameSaveFileDlg& owner) : m_owner(owner) {}
        BOOL OnInitDialog() override;
        void DoDataExchange(CDataExchange* dx) override;
        // Shows the quality for the JPEG type (filter index 2) and the box for BMP (index 1).
        void ShowForType(int filterIndex);

    protected:
        afx_msg void OnChange();
        DECLARE_MESSAGE_MAP()

    private:
        CFrameSaveFileDlg& m_owner;
    };

private:
    CPage m_page;
};
