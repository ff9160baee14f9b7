#pragma once

// The "Frame Edit" bar in the main window's lower pane: a toolbar of frame and playback
// commands, the current frame's delay and optimise colour count, and a two-column splitter with
// the thumbnail strip on the left and the timeline on the right. Every frame edit stops playback
// first and is one undo step.

#include "model/SceneObserver.h"
#include "platform/Dialog.h"
#include "platform/ToolBar.h"

#include <memory>
#include <string>

class CFrameStrip;
class CPaneSplitterWnd;

constexpr UINT IDD_FRAME_BAR = 1328;
constexpr UINT IDC_FRAME_DELAY = 525;
constexpr UINT IDC_FRAME_COLORS = 532;
constexpr UINT IDC_FRAME_TOOLBAR = 1004;
constexpr UINT IDC_FRAME_STRIP = 100;

// The bar's commands.
constexpr UINT ID_FRAME_NEW = 32846;
constexpr UINT ID_FRAME_NEW_MULTIPLE = 32848;
constexpr UINT ID_FRAME_FROM_IMAGE = 32847;
constexpr UINT ID_FRAME_MOVE_UP = 159;
constexpr UINT ID_FRAME_MOVE_DOWN = 160;
constexpr UINT ID_FRAME_DUPLICATE = 32849;
constexpr UINT ID_FRAME_DELETE = 32850;
constexpr UINT ID_FRAME_PLAY = 486;
constexpr UINT ID_FRAME_RECORD_SOUND = 1201;
constexpr UINT ID_FRAME_STOP = 484;
constexpr UINT ID_FRAME_FIRST = 482;
constexpr UINT ID_FRAME_PREVIOUS = 487;
constexpr UINT ID_FRAME_NEXT = 485;
constexpr UINT ID_FRAME_LAST = 483;
constexpr UINT ID_FRAME_LOOP = 488;
constexpr UINT ID_FRAME_SAME_COLORS = 491;
constexpr UINT ID_FRAME_SAME_DELAY = 1628;
constexpr UINT ID_FRAME_DELAY_FIRST = 1578;
constexpr UINT ID_FRAME_DELAY_LAST = 1591;
constexpr UINT ID_FRAME_DELAY_MENU = 164;
constexpr UINT ID_FRAME_TOGGLE_PANES = 1505;
constexpr UINT ID_FRAME_PLAY_STOP = 1626;
constexpr UINT kFrameBarRefresh = 1570;
constexpr UINT kDelayMenu = 391;

// The delay a delay-menu item sets (1/100 s); -1 for an id that is not one.
int DelayOfMenuItem(UINT id);
// The tooltip of a toolbar command; empty for any other id.
std::string FrameBarToolTip(UINT id);

class CFrameBar : public CDialog {
public:
    CFrameBar();
    ~CFrameBar() override;

    BOOL CreateFromTemplate(CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override {}
    void OnCancel() override {}

    // The observer's notification, and the bar's refresh.
    void OnSceneChanged();
    void TogglePlay();
    // Playing while the Play button is disabled.
    BOOL IsPlaying() const;
    void LockFrameButtons(int lock);
    // The strip and the timeline: what freezes of the bar while a preview plays. The bar itself
    // stays live, so that its Stop takes the click.
    void EnableFrameEditWindows(BOOL enable);
    // The current frame's delay through the undo pair (the delay menu's items).
    void SetCurrentFrameDelay(int delay);
    // Enables or disables Play and Record sound together (disabled while playing); Stop takes
    // the opposite state, so it is enabled exactly while something plays or records.
    void EnablePlayButtons(BOOL enable);

    CSceneObserver& GetObserver() { return m_observer; }
    CFrameStrip* GetFrameStrip() const { return m_pStrip; }
    CPaneSplitterWnd* GetSplitter() const { return m_pSplitter; }
    CWnd* GetTimeLinePanel() const { return m_pTimeLine; }
    CToolBar& GetToolBar() { return m_toolBar; }
    BOOL IsButtonEnabled(UINT id) const;
    BOOL IsButtonChecked(UINT id) const;
    // The window that frame notifications (WM_NOTIFY code 140) go to: the main window.
    void SetNotifyTarget(CWnd* target) { m_notifyTarget = target; }

    afx_msg void OnNewBlankFrame();
    afx_msg void OnAddMultipleBlankFrames();
    // Adds count blank frames after the current one (the application's "Add Multiple Blank
    // Frames" with the count its dialog asked for).
    void AddMultipleBlankFrames(int count);
    afx_msg void OnNewFrameFromImage();
    afx_msg void OnMoveFramesUp();
    afx_msg void OnMoveFramesDown();
    afx_msg void OnDuplicateFrames();
    afx_msg void OnRemoveFrames();
    // Disables Play and Record sound, plays the preview on this thread until it ends, then stops.
    void PlayPreviewToEnd(bool recording = false);
    afx_msg void OnPlay();
    afx_msg void OnRecordSound();
    afx_msg void OnStop();
    afx_msg void OnFirstFrame();
    afx_msg void OnPreviousFrame();
    afx_msg void OnNextFrame();
    afx_msg void OnLastFrame();
    afx_msg void OnLoop();
    afx_msg void OnSameColorCount();
    afx_msg void OnSameDelay();
    afx_msg void OnDelayItem(UINT id);
    afx_msg void OnDelayMenu();
    afx_msg void OnTogglePaneView();
    afx_msg void OnUndo();
    afx_msg void OnRedo();

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnDestroy();
    afx_msg void OnPlayStop() { TogglePlay(); }
    afx_msg void OnEditMode();
    afx_msg void OnPreviewMode();
    afx_msg void OnBrowserMode();
    afx_msg void OnDelayFieldChanged();
    afx_msg void OnColorFieldChanged();
    afx_msg LRESULT OnRefreshMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    class CBarObserver : public CSceneObserver {
    public:
        explicit CBarObserver(CFrameBar& bar) : m_bar(bar) {}
        void OnUpdate() override { m_bar.OnSceneChanged(); }

    private:
        CFrameBar& m_bar;
    };

    void EnableButton(UINT id, BOOL enable);
    void UpdateLoopButton();
    void NotifyFrame(int value);
    void ClearSelections();
    CWnd* NotifyTarget() const;

    CBarObserver m_observer;
    CPaneSplitterWnd* m_pSplitter = nullptr;
    CWnd* m_pTimeLine = nullptr;
    CWnd* m_pAttributePanel = nullptr;
    CFrameStrip* m_pStrip = nullptr;
    CToolBar m_toolBar;
    CWnd* m_notifyTarget = nullptr;
    int m_toolBarRight = 365;
};

// The running program's frame bar, or null before it exists.
CFrameBar* GetFrameBar();
