#pragma once

// "Grab Frames ": the user opens a video, plays and positions it, marks the area to keep and
// extracts a series of frames as Painter objects on consecutive project frames. Extract is the
// dialog's OK and keeps it open; Exit closes it.

#include "media/MovieSource.h"
#include "platform/Dialog.h"
#include "platform/ToolBar.h"

#include <memory>
#include <string>

class CGrabFramesDlg;

// The preview area: paints the movie's current picture with the marked area over it, and lets
// the user drag a new area.
class CMoviePreviewWnd : public CWnd {
public:
    CGrabFramesDlg* owner = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CGrabFramesDlg : public CDialog {
public:
    static constexpr UINT IDD = 217;
    static constexpr UINT IDC_FILE = 946, IDC_SLIDER = 516, IDC_LEFT = 803, IDC_TOP = 810, IDC_WIDTH = 747,
                          IDC_HEIGHT = 749, IDC_SECONDS = 973, IDC_FRAMES = 974, IDC_INTERVAL = 941, IDC_COUNT = 755,
                          IDC_SCALE = 801, IDC_TIME = 521, IDC_PREVIEW = 947;
    static constexpr UINT ID_OPEN = 1258, ID_PLAY = 1117, ID_PAUSE = 1257, ID_STOP = 1118, ID_FIRST = 861,
                          ID_PREVIOUS = 1114, ID_NEXT = 1113, ID_LAST = 865;
    // The tool bar takes the place of the hidden static.
    static constexpr UINT IDC_TOOLBAR_PLACE = 944, IDC_TOOLBAR = 21003;
    static constexpr UINT kSeekMessage = 1088;
    static constexpr UINT_PTR kTimerId = 100;

    explicit CGrabFramesDlg(CWnd* parent = nullptr);
    ~CGrabFramesDlg() override;

    BOOL OnInitDialog() override;
    // Extract: the dialog stays open.
    void OnOK() override;
    void OnOpenVideoFile();
    // Opens a file without the file dialog, as its OK does.
    void OpenVideo(const std::string& path);
    // The area dragged on the preview, in its window coordinates.
    void OnAreaDragged(const RECT& windowRect);
    // Reads frames of the file into buffers of the clipped area's size (freed with FreeFrame).
    int ReadMovieFrames(const std::string& path, int first, int& count, int step, DWORD** frames, RECT& clip);

    // The tooltip of a tool bar command, empty for none.
    static std::string ToolTipText(UINT id);

    CMovieSource* GetSource() const { return m_source.get(); }
    CToolBar& GetToolBar() { return m_toolbar; }
    bool IsReading() const { return m_reading; }

    std::string m_fileName;
    int m_left = 0, m_top = 0, m_width = 8, m_height = 8;
    int m_timeFormat = 0;  // 0 seconds, 1 frames
    double m_interval = 1.0;
    int m_count = 8;
    float m_scale = 1.0f;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CMoviePreviewWnd;
    // The player for the file's ending: the codec library's for ".mov" and ".swf", the video
    // window for ".mpg" and ".avi"; null for any other.
    std::unique_ptr<CMovieSource> MakeSource(const std::string& path);
    void SetUpSource(bool resetSlider);
    void UpdateSliderRange();
    void UpdateTimeDisplay(int position);
    void ApplyArea();
    void CreateToolBar();
    void EnableButton(UINT id, bool enable);
    void SetToolbar(bool playing);
    void OnSourceMode(LPARAM mode);
    void OnSourcePosition(int position);
    // First and Previous on past the first frame, Next and Last short of the last.
    void EnableStepButtons(int position);
    void StepFrame(int delta);
    void EnableControls(bool enable);
    // Extract is enabled while a movie is open to read frames from.
    void EnableExtract();
    void PaintPreview();

    std::unique_ptr<CMovieSource> m_source;
    CMoviePreviewWnd m_preview;
    CToolBar m_toolbar;
    bool m_dragging = false;
    bool m_reading = false;
    int m_lengthMs = 0;
    int m_lengthFrames = 0;
    int m_currentFrame = 0;
};
