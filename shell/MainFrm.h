#pragma once

// The main window: the menu bar with the painter-filter and effect menus filled from their
// registries, the status bar, the two-row splitter (editor view above, frame bar host below),
// its own rectangle kept in the data record "SK Rect", preview playback in the editor, and the
// reload of image objects whose file changed on disk.

#include "gif/Player.h"
#include "platform/FrameWnd.h"
#include "platform/Sync.h"
#include "shell/MarqueeStatusBar.h"

#include <memory>
#include <string>

class CAudioDlg;
class CCmdUI;
class CGraphObj;
class CPaneSplitterWnd;
class CProfile;
class CSkarvelView;
class CToolBar;

// A running preview playback, as the main frame holds it.
class CPlayerLink {
public:
    virtual ~CPlayerLink() = default;
    // Plays on this thread until playback ends (the main frame calls it once it holds the link).
    virtual void Run() {}
    // True while Run is on the stack: the link must not be stopped and waited for, or deleted.
    virtual bool IsRunning() const { return false; }
    // Signals the player to stop and waits until it has.
    virtual void Stop() = 0;
};

class CMainFrame;

// What the player asks while it plays: whether it may go on. The canvas shows the frames, so
// the player steps the scene itself.
class CPlayerCallback : public CPlayerNotify {
public:
    explicit CPlayerCallback(CMainFrame* frame) : m_frame(frame) {}
    ~CPlayerCallback() override = default;
    bool IsStopRequested() override { return !MayContinue(); }
    bool OnPlayFrame(int) override { return false; }
    bool IsExternalPreview() override { return false; }
    virtual BOOL MayContinue();
    virtual int CallUser(int value);
    virtual BOOL HasUserData() const { return m_userData != nullptr; }

private:
    CMainFrame* m_frame;
    int (*m_function)(void* data, int value) = nullptr;
    void* m_userData = nullptr;
};

constexpr UINT ID_SYSTEM_TOOLBAR = 1565;
constexpr UINT ID_RECORD_DYNAMIC_KEYS = 1201;
constexpr UINT kExportPackageCommand = 1629;
// The wizards of the main frame: Animation Wizard (Ctrl+W) and Effect > Key Frame Effect.
constexpr UINT ID_ANIMATION_WIZARD = 1567;
constexpr UINT ID_KEY_FRAME_EFFECT = 1713;
constexpr UINT kPlaybackNotify = 140;
constexpr UINT_PTR kLayoutRefreshTimer = 1100;
// A close asked for while a loop ran further down the stack, tried again until none does.
constexpr UINT_PTR kDeferredCloseTimer = 1101;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    // Menu prompts and the idle text go the way of every other status text.
    void SetMessageText(const std::string& text) override;

    // The outer rectangle kept in "SK Rect", fitted into the screen's work area.
    void RestoreWindowRect();
    void ToggleSecondPane();
    BOOL IsSecondPaneShown() const;
    CToolBar* GetEditorToolBar() const;
    void EnableEditorToolBar(BOOL enable);
    void RelayoutEditor();
    // Reloads the main splitter (and the frame bar's) from the profile, or from `from`.
    void ResetSplitterLayout(const CProfile* from = nullptr);
    // With an audio page, the page records while the animation plays, timing the frames.
    void PlayPreview(const std::string& soundPath, CAudioDlg* recorder);
    void StopPreview();
    // The name the panels and players know it by.
    void StopPlay() { StopPreview(); }
    BOOL IsNotPlaying();
    BOOL IsPlaying();
    CPaneSplitterWnd* GetMainSplitter() const { return m_pSplitter.get(); }
    CSkarvelView* GetEditorView() const;
    CMarqueeStatusBar& GetStatusBar() { return m_wndStatusBar; }
    int GetStartFrame() const { return m_nStartFrame; }
    CPlayerCallback* GetPlayerCallback() const { return m_pCallback.get(); }
    // Reloads the objects that use the file (the file watcher's notification).
    void ReloadChangedFile(const std::string& path);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    afx_msg void OnUpdateNotPlaying(CCmdUI* ui);
    afx_msg void OnSystemToolBar();
    afx_msg void OnUpdateSystemToolBar(CCmdUI* ui);
    // Record Dynamic Change As Key Frames: the switch that makes drags step to the next frame.
    afx_msg void OnRecordDynamicKeys();
    afx_msg void OnUpdateRecordDynamicKeys(CCmdUI* ui);
    afx_msg void OnPainterFilter(UINT id);
    afx_msg void OnUpdatePainterFilter(CCmdUI* ui);
    // The effect menus: item i chooses the i-th effect on the attribute panel's effect page.
    afx_msg void OnFormEffect(UINT id);
    afx_msg void OnUpdateFormEffect(CCmdUI* ui);
    afx_msg void OnImageEffect(UINT id);
    afx_msg void OnUpdateImageEffect(CCmdUI* ui);
    afx_msg void OnStop();
    // File > Export Animation > "Animation package(EXE File)".
    afx_msg void OnExportPackage();
    afx_msg void OnAnimationWizard();
    // The predefined key frames on the selected object; nothing without one.
    afx_msg void OnKeyFrameEffect();
    afx_msg LRESULT OnFileWatchNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuPopup(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRecordCommand(UINT id);
    afx_msg void OnUpdateRecordCommand(CCmdUI* ui);
    afx_msg LRESULT OnRecordTrayNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRecordStop(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void BuildMenus();
    void UpdateRecentFileMenu(CMenu* popup);
    void FinishPlayback();

public:
    // The recording state of F11 (created on first use).
    class CScreenRecording& GetScreenRecording();

private:
    std::unique_ptr<class CScreenRecording> m_pRecording;

    int m_nVisualStyle = 32769;
    std::unique_ptr<CPlayerLink> m_pPlayer;
    std::unique_ptr<CPlayerCallback> m_pCallback;
    CMarqueeStatusBar m_wndStatusBar;
    std::unique_ptr<CPaneSplitterWnd> m_pSplitter;
    BOOL m_bPlaying = FALSE;
    CCriticalSection m_playLock;
    int m_nStartFrame = 0;
};

// Fills the "Paint Filter" menu (position 3) and the effect menus (position 4) of menu 141 from
// the painter-filter list and the form- and image-effect registries.
void FillRegistryMenus(CMenu& menuBar);

// The registered message of the file watcher.
UINT GetFileWatchNotifyMessage();
