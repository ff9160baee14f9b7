#pragma once

// The recording state of the main window: its windows hidden, an icon in the notification area
// with the recording menu, F9 grabbed, and the capture loop that turns the recorder's pictures
// into frames while it pumps the program's messages.

#include "media/ScreenRecorder.h"
#include "platform/Shell.h"

#include <memory>

class CCmdUI;
class CMenu;
class CWnd;

constexpr UINT ID_RETURN_MAIN_APP = 1651;
constexpr UINT ID_START_CAPTURE = 1652;
constexpr UINT ID_STOP_CAPTURE = 1653;
constexpr UINT ID_SELECT_CAPTURE_SOURCE = 1654;
constexpr UINT kRecordTrayMessage = 1125;
constexpr UINT kRecordTrayIcon = 1;
constexpr UINT kRecordTrayMenu = 1197;

class CScreenRecording {
public:
    explicit CScreenRecording(CWnd* mainWindow);
    ~CScreenRecording();  // leaves the recording state
    CScreenRecording(const CScreenRecording&) = delete;
    CScreenRecording& operator=(const CScreenRecording&) = delete;

    void OnRecordScreen();  // enter the state (F11)
    void OnReturnMain();
    void OnStartCapture();
    void OnStopCapture();
    void OnSelectSource();
    void OnRecordStop();  // F9 from any program
    void OnTrayNotify(WPARAM id, LPARAM mouseMessage);
    void OnUpdateCommand(CCmdUI* ui) const;

    // Loads the recording icon's menu into `menu`, its items enabled for the moment; the popup
    // shown is its first submenu (null when the menu is missing).
    CMenu* LoadTrayMenu(CMenu& menu) const;

    bool InRecordState() const { return m_inState; }
    bool IsRecording() const { return m_recording != 0; }
    CScreenRecorder* GetRecorder() const { return m_recorder.get(); }
    // Tests: the source as if picked, and the clock the recordings stamp their pictures with.
    void SetSource(int kind, const RECT& rect, CAPTUREWND window, int interval);
    void SetRecorderClock(CScreenRecorder::Clock clock) { m_clock = std::move(clock); }

    // The registered message F9 posts.
    static UINT RecordStopMessage();

private:
    void AddTrayIcon();
    void RemoveTrayIcon();
    void ShowTrayMenu();
    void EndRecorder();

    CWnd* m_main;
    bool m_inState = false;
    BOOL m_recording = FALSE;
    int m_kind = CScreenRecorder::kRegion;
    int m_interval = 1;
    std::unique_ptr<CScreenRecorder> m_recorder;
    CScreenRecorder::Clock m_clock;
    RECT m_rect{};
    CAPTUREWND m_window = 0;
    HICON m_icon = nullptr;
};
