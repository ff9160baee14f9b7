#pragma once

// The "Audio" page of the attribute panel (the audio tool's page): the project's sound file, the
// recording format, the card whose inputs it sets, and a recording that runs while the
// animation plays. The frame bar's Record sound hands the page to the main window's preview,
// which starts the recording and times the frames by it; Stop completes the file.
//
// While recording, the recorder's thread reports every buffer to the level client; the page
// hears of it through posted messages and draws the running time and the waveform on the UI
// thread. A long silence after sound posts a stop request, which ends the recording as Stop does.

#include "gif/Player.h"
#include "media/AudioLevelClient.h"
#include "panels/AudioDisplays.h"
#include "panels/InputLineControls.h"
#include "panels/ScenePage.h"
#include "panels/SkinSliderCtrl.h"
#include "platform/ComboBox.h"
#include "platform/MessageMap.h"
#include "platform/Messages.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class CWaveRecorder;

class CAudioDlg : public CScenePage, public CAudioLevelOwner {
public:
    static constexpr UINT kTemplateId = 172;
    enum Control : int {
        kFileField = 519, kBrowseButton = 981, kEditButton = 982, kDeviceList = 583,
        kBits8 = 542, kBits16 = 544, kMono = 537, kStereo = 539, kRateList = 548,
        kTimePlace = 534, kWaveformPlace = 980, kFirstLineRadio = 1105, kLastLineRadio = 1112,
    };
    // Stop requests after a long silence: the command for stop mode 0, the message otherwise.
    static constexpr UINT kStopCommand = 499;
    static constexpr UINT kStopRequestMessage = 1280;
    // Another window asks the page to take the checked input line.
    static constexpr UINT kInputLineMessage = 1040;
    // Posted by the recording thread: redraw the time display, or the waveform. One of each
    // waits at most; the redraw shows the latest buffers.
    static constexpr UINT kTimeRedrawMessage = WM_APP + 0x2A1;
    static constexpr UINT kWaveformRedrawMessage = WM_APP + 0x2A2;

    explicit CAudioDlg(CWnd* parent = nullptr);
    ~CAudioDlg() override;

    BOOL Create(CWnd* parent) { return CScenePage::Create(kTemplateId, parent); }
    BOOL OnInitDialog() override;

    // The "Audio File" text when it names an existing file, else empty.
    std::string GetAudioFileName() const;
    // Opens a recorder on the sound file (asking for one when the field is empty) and disables
    // the page; without a file the preview runs without recording. When the file or the sound
    // input cannot be opened it says why and returns false: nothing is to play then.
    bool StartRecording();
    // Completes and frees a running recording and enables the page.
    void StopRecording();
    // The recording as the preview player drives it; null without a recorder.
    CPlayerRecorder* GetPlayerRecorder();
    CWaveRecorder* GetRecorder() const { return m_recorder.get(); }
    CLevelClient* GetLevelClient() const { return m_levelClient.get(); }
    const CTimeDisplay& GetTimeDisplay() const { return m_timeDisplay; }
    CWaveformView& GetWaveformView() { return m_waveformView; }

    // The silence detection's owner, called on the recording thread.
    int GetLevelVolume() override { return GetCurrentVolume(); }
    void OnLevelBuffer(bool repaintWaveform) override;
    void RequestStop(int stopMode) override;

    // Draws made by the page, and how many of them ran off the UI thread (none should).
    std::atomic<int> m_timeDraws{0};
    std::atomic<int> m_waveformDraws{0};
    std::atomic<int> m_offThreadDraws{0};

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnPaint();
    afx_msg void OnInputLine(UINT id);
    afx_msg LRESULT OnInputLineMessage(WPARAM, LPARAM);
    afx_msg void OnBrowse();
    afx_msg void OnEdit();
    afx_msg void OnFormatChanged();
    afx_msg void OnFileFieldDone();
    afx_msg void OnFormatChangedRange(UINT) { OnFormatChanged(); }
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnDestroy();
    afx_msg void OnStopCommand();
    afx_msg LRESULT OnStopRequest(WPARAM, LPARAM);
    afx_msg LRESULT OnTimeRedraw(WPARAM, LPARAM);
    afx_msg LRESULT OnWaveformRedraw(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // The project's sound becomes the path, as one undo step when it changes.
    void SetProjectSound(const std::string& path);
    // Ends the recording as the frame bar's Stop does: playback stops, the file is completed and
    // the page is enabled.
    void EndRecordingLikeStop();
    void DrawTime();
    void DrawWaveform(CDC* dc);
    // A project opened or made anew brings its own sound path into the field; a path typed and
    // not yet taken stays while the project is the same.
    void OnSceneChanged() override;

    class CRecorderLink;

    CComboBox m_deviceList;
    CComboBox m_rateList;
    int m_channelIndex = 1;
    int m_bitsIndex = 0;
    int m_rateIndex = -1;
    int m_deviceIndex = 0;
    // The scene's sound path as the field last showed or took it.
    std::string m_shownPath;
    CTimeDisplay m_timeDisplay;
    CWaveformView m_waveformView;
    CSkinSliderCtrl m_sliders[kInputLinePairs];
    CFont m_pageFont;
    std::unique_ptr<CWaveRecorder> m_recorder;
    std::unique_ptr<CAudioLevelClient> m_levelClient;
    std::unique_ptr<CRecorderLink> m_link;
    std::unique_ptr<CWaveRecorder> m_stoppedRecorder;
    std::unique_ptr<CRecorderLink> m_stoppedLink;
    // The time text the recording thread took last, for the next redraw.
    std::mutex m_timeLock;
    std::string m_timeText;
    // A redraw asked for and not yet drawn: buffers that come meanwhile ask for no other, so a
    // UI thread slower than the buffers (6.5 ms each) is never buried under redraws.
    std::atomic<bool> m_timeRedrawPending{false};
    std::atomic<bool> m_waveformRedrawPending{false};
    bool m_initialised = false;
};
