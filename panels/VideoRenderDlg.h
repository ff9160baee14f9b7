#pragma once

// "Export Animation": renders a range of frames at the output size into an AVI file or a
// numbered series of BMP, TGA or JPEG files. Rendering runs inside the Render button, which
// reads "Stop" meanwhile; messages are pumped after every frame so that the user can stop it.
// The AVI is written beside its target and renamed only when complete (a stop removes it);
// every image of a series is written whole the same way, and a stop keeps those written.

#include "platform/Dialog.h"
#include "platform/MessageMap.h"

#include <string>

class CExportFileCheck;

class CVideoRenderDlg : public CDialog {
public:
    enum {
        IDD = 455,
        IDC_FILE_NAME = 287,
        IDC_CURRENT_FRAME = 292,
        IDC_AVI = 247,
        IDC_TRANSPARENT = 464,
        IDC_LOW = 469,
        IDC_MIDDLE = 467,
        IDC_HIGH = 471,
        IDC_RATE = 438,
        IDC_START = 441,
        IDC_END = 444,
        IDC_OPEN = 195,
    };
    enum Format { kAvi = 0, kBmp = 1, kTga = 2, kJpeg = 3, kGif = 4 };

    explicit CVideoRenderDlg(CWnd* parent = nullptr);
    ~CVideoRenderDlg() override;

    void SetQuality(int quality) { m_quality = quality; }
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Render, or Stop while rendering.
    void OnOK() override;
    // Exit: only when no rendering runs.
    void OnCancel() override;

    // The output file chooser; true when the chosen path is one this dialog can write.
    bool ChooseOutputFile(const char* filter);
    // The name of frame index of a series: the path's last four characters (".bmp") after the
    // part before them and the number, "a.bmp" giving "a3.bmp".
    static std::string SeriesName(const std::string& path, int index);
    // The chooser's filter for a format.
    static const char* FilterForFormat(int format);

    std::string m_path;
    int m_currentFrame = 0;
    int m_format = kJpeg;
    int m_transparent = 0;
    int m_quality = 1;
    int m_rate = 10;
    int m_start = 0;
    int m_end = 0;
    int m_rendering = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnQuality();
    DECLARE_MESSAGE_MAP()

private:
    void RenderAvi(const CExportFileCheck& files);
    void RenderSequence();
    void ShowProgress(const std::string* name, int index);
    void SetRendering(int flag);
    void OpenFileButton();
    int m_first = 0;
    int m_count = 0;
};
