#pragma once

// The one application object of the program: single instance, start-up in its fixed order, the
// keyboard and mouse hooks, idle thumbnail rendering, the editor modes and the panel commands,
// and the pointers through which the command handlers reach the panels.

#include "geometry/IdleRender.h"
#include "panels/EditorHost.h"
#include "platform/ControlBar.h"
#include "platform/InstanceLock.h"
#include "platform/WinApp.h"

#include <memory>
#include <string>
#include <vector>

class CCmdUI;
class CMainFrame;
class CSceneWnd;
class CSkarvelView;
class CToolDockBar;
struct MOUSEHOOKSTRUCT;

// Command ids of the application shell.
constexpr UINT ID_PLAY_STOP = 1626;
constexpr UINT ID_CAPTURE_DESKTOP = 1642;
constexpr UINT ID_CAPTURE_WINDOW = 1643;
constexpr UINT ID_CAPTURE_REGION = 1644;
constexpr UINT ID_RECORD_SCREEN = 1645;
constexpr UINT ID_TIMELINE_FRAMEEDITOR = 1547;
constexpr UINT ID_CONVERT_TO_PAINTER = 32839;
constexpr UINT ID_NEW_EMPTY_PAINTER = 1667;
constexpr UINT ID_VIEW_COLOR_TEXTURE = 1548;
constexpr UINT ID_VIEW_BRUSH_STYLE = 1715;
constexpr UINT ID_VIEW_TOOL_WINDOW = 1553;
constexpr UINT ID_VIEW_CANVAS = 1554;
constexpr UINT ID_VIEW_NAVIGATOR = 1745;
constexpr UINT ID_VIEW_PALETTE_EDIT = 1640;
constexpr UINT ID_VIEW_RULER = 33012;
constexpr UINT ID_VIEW_TIMELINE = 1742;
constexpr UINT ID_VIEW_FRAME_EDITOR = 1743;
constexpr UINT ID_TOGGLE_FRAME_TIMELINE = 1714;
constexpr UINT ID_LOAD_DEFAULT_LAYOUT = 1700;
constexpr UINT ID_HELP_ABOUT = 57664;
constexpr UINT IDD_ABOUTBOX = 139;
constexpr int IDC_ABOUT_VERSION = 1000;
constexpr UINT IDR_MAINFRAME = 141;
constexpr UINT IDS_DISPLAY_MODE = 166;
constexpr UINT ID_TOOL_BAR = 2448;
constexpr UINT ID_CANVAS_HOST = 1234;

// The name of the single-instance lock file in the user folder.
constexpr const char* kInstanceLockName = "vexaloom.lock";

class CVexaloomApp : public CWinApp {
public:
    CVexaloomApp();
    ~CVexaloomApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG count) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void DeletePanels();
    void OnFunctionKey(int virtualKey);
    void OnHookMouse(UINT message, const MOUSEHOOKSTRUCT* data);
    BOOL CreateToolBar(CControlBar* bar, const char* title, UINT id, UINT dockBarId);
    // Posts message 1570 to the frame bar (with the frame to select, or -1 for the current one).
    void PostFrameBarRefresh(int frame = -1);
    // The docked width the "Tool" bar always gets: the decoration panel's first width, which
    // that panel reports once it is laid out.
    void SetToolBarFirstWidth(int width) { m_toolBarFirstWidth = width; }
    // Freezes the editor while a preview plays (FALSE) and frees it afterwards: the frame bar's
    // strip and timeline, the canvas, the tool bars and the colour window; the frame bar's Play and
    // Record sound are disabled and its Stop enabled meanwhile.
    void EnablePanels(BOOL enable);

    // Editor modes (the commands and F2, F3, F4).
    afx_msg void OnEditMode();
    afx_msg void OnPreviewMode();
    afx_msg void OnBrowserMode();
    int GetEditorMode() const { return m_nEditorMode; }
    CWnd* GetPreviewWindow() const { return m_pPreviewWnd; }
    CWnd* GetBrowserView() const { return m_pBrowserView; }
    CWnd* GetCanvasHost() const;
    CSceneWnd* GetCanvas() const { return m_pCanvas; }
    CSkarvelView* GetEditorView() const { return m_pEditorView; }
    CControlBar* GetToolBarWnd() const;
    CWnd* GetFrameBar() const { return m_pFrameBar; }
    CWnd* GetTimeLineWnd() const { return m_pTimeLineWnd; }
    CWnd* GetNavigator() const { return m_pNavigator; }
    // Hide the visible main, colour and texture, brush style, navigator and preview windows
    // for a capture, and show them again.
    void HideAppWindows();
    void RestoreAppWindows();
    // Puts the frame bar (owned from now on) into the lower pane of the main splitter; its
    // splitter of frame editor and timeline is its child CPaneSplitterWnd.
    void AttachFrameBar(CWnd* frameBar, CWnd* timeline);
    CMainFrame* GetMainFrame() const;
    // Whether the tool bar was visible before Preview or Browser mode, and whether Browser
    // mode hid the lower pane.
    BOOL WasToolBarVisible() const { return m_bToolBarWasVisible; }
    BOOL WasLowerPaneHidden() const { return m_bLowerPaneWasHidden; }

    // The display check: shows the display-mode message when the screen is below
    // 1024 x 768 or shallower than 24 bits; returns whether it did.
    BOOL CheckDisplayMode();
    // Idle rendering with the clock given (tests).
    bool IdleRender(std::uint32_t nowMs);
    // Ends start-up's single-instance lock (tests that start more than one instance).
    CInstanceLock& GetInstanceLock() { return m_instanceLock; }
    // The test switch: start-up without the splash delay.
    BOOL m_bQuietStart = FALSE;
    // Start-up ends in the Load Sample dialog (or Project Setup). Program runs under test that
    // drive something else set $VEXALOOM_TEST_NO_START_DIALOG to skip it.
    void RunStartDialog();

protected:
    // Whether Play/Stop has something to play or stop now, where the user sees it.
    bool CanPlayOrStop();
    afx_msg void OnPlayStop();
    afx_msg void OnUpdatePlayStop(CCmdUI* ui);
    afx_msg void OnUpdateEditMode(CCmdUI* ui);
    afx_msg void OnUpdatePreviewMode(CCmdUI* ui);
    afx_msg void OnUpdateBrowserMode(CCmdUI* ui);
    afx_msg void OnTimelineAndFrameEditor();
    afx_msg void OnUpdateTimelineAndFrameEditor(CCmdUI* ui);
    afx_msg void OnViewTimeline();
    afx_msg void OnUpdateViewTimeline(CCmdUI* ui);
    afx_msg void OnViewFrameEditor();
    afx_msg void OnUpdateViewFrameEditor(CCmdUI* ui);
    afx_msg void OnToggleFrameTimeline();
    afx_msg void OnUpdateToggleFrameTimeline(CCmdUI* ui);
    afx_msg void OnViewToolWindow();
    afx_msg void OnUpdateViewToolWindow(CCmdUI* ui);
    afx_msg void OnViewCanvas();
    afx_msg void OnUpdateViewCanvas(CCmdUI* ui);
    afx_msg void OnViewColorTexture();
    afx_msg void OnUpdateViewColorTexture(CCmdUI* ui);
    afx_msg void OnViewBrushStyle();
    afx_msg void OnUpdateViewBrushStyle(CCmdUI* ui);
    afx_msg void OnViewNavigator();
    afx_msg void OnUpdateViewNavigator(CCmdUI* ui);
    afx_msg void OnViewPaletteEdit();
    afx_msg void OnUpdateViewPaletteEdit(CCmdUI* ui);
    afx_msg void OnViewRuler();
    afx_msg void OnUpdateViewRuler(CCmdUI* ui);
    afx_msg void OnLoadDefaultLayout();
    afx_msg void OnAppAbout();
    afx_msg void OnFileMruFile(UINT id);
    afx_msg void OnUpdateFileMruFile(CCmdUI* ui);

public:
    // The menu commands (shell/AppCommands.cpp, shell/ExportCommands.cpp).
    afx_msg void OnNewFromClipboard();
    // File > Button Create Wizard: a new two-frame push button project.
    afx_msg void OnButtonWizard();
    afx_msg void OnUpdateNewFromClipboard(CCmdUI* ui);
    afx_msg void OnEditUndo();
    afx_msg void OnUpdateEditUndo(CCmdUI* ui);
    afx_msg void OnEditRedo();
    afx_msg void OnUpdateEditRedo(CCmdUI* ui);
    afx_msg void OnEditCut();
    afx_msg void OnEditCopy();
    afx_msg void OnCutGraphicObjects();
    afx_msg void OnCopyGraphicObjects();
    afx_msg void OnCopyAsBitmap();
    afx_msg void OnUpdateCopyAsBitmap(CCmdUI* ui);
    afx_msg void OnTrimPainter();
    afx_msg void OnUpdateCurrentIsPainter(CCmdUI* ui);
    afx_msg void OnEditPaste();
    afx_msg void OnUpdateEditPaste(CCmdUI* ui);
    afx_msg void OnSelectAll();
    afx_msg void OnUpdateHasObjects(CCmdUI* ui);
    afx_msg void OnRemoveSelects();
    afx_msg void OnUpdateSelectedInFrame(CCmdUI* ui);
    afx_msg void OnEditDelete();
    afx_msg void OnDeleteGraphicObject();
    afx_msg void OnUpdateHasCurrentObject(CCmdUI* ui);
    afx_msg void OnEditGlobalInfo();
    afx_msg void OnBatchOptimizeGif();
    afx_msg void OnObjectSizeToCanvas();
    afx_msg void OnCanvasSizeToObject();
    afx_msg void OnCreateTweenObjects();
    afx_msg void OnUpdateCreateTweenObjects(CCmdUI* ui);
    afx_msg void OnRemoveTweenMarks();
    afx_msg void OnUpdateRemoveTweenMarks(CCmdUI* ui);
    afx_msg void OnNewEmptyPainter();
    afx_msg void OnUpdateNewEmptyPainter(CCmdUI* ui);
    afx_msg void OnConvertToPainter();
    afx_msg void OnUpdateConvertToPainter(CCmdUI* ui);
    afx_msg void OnConvertToFigureText();
    afx_msg void OnUpdateConvertToFigureText(CCmdUI* ui);
    afx_msg void OnReverseSelectionArea();
    afx_msg void OnUpdateSelectionNotEmpty(CCmdUI* ui);
    afx_msg void OnCancelSelectionArea();
    afx_msg void OnUpdateCancelSelectionArea(CCmdUI* ui);
    afx_msg void OnRestoreSelectionArea();
    afx_msg void OnUpdateRestoreSelectionArea(CCmdUI* ui);
    afx_msg void OnSaveSelectionArea();
    afx_msg void OnLoadSelectionArea();
    afx_msg void OnGroup();
    afx_msg void OnUpdateGroup(CCmdUI* ui);
    afx_msg void OnUngroup();
    afx_msg void OnUpdateUngroup(CCmdUI* ui);
    afx_msg void OnAlignLeft();
    afx_msg void OnAlignRight();
    afx_msg void OnAlignTop();
    afx_msg void OnAlignBottom();
    afx_msg void OnAlignCenter();
    afx_msg void OnBringToFront();
    afx_msg void OnSendToBack();
    afx_msg void OnAlignObjectTimes();
    afx_msg void OnUpdateAlignObjectTimes(CCmdUI* ui);
    afx_msg void OnNewBlankFrame();
    afx_msg void OnNewFrameFromImage();
    afx_msg void OnAddMultipleBlankFrames();
    afx_msg void OnGrabVideoFrames();
    afx_msg void OnSelectAllFrames();
    afx_msg void OnReverseFrameOrder();
    afx_msg void OnDuplicateFrames();
    afx_msg void OnRemoveFrames();
    afx_msg void OnUpdateFrameBarEdit(CCmdUI* ui);
    afx_msg void OnAllFramesTransparent();
    afx_msg void OnAllFramesOpaque();
    afx_msg void OnSameDisposalMethod();
    afx_msg void OnExportGif();
    afx_msg void OnExportQuickTime();
    afx_msg void OnExportFlc();
    afx_msg void OnExportVideoOrFrames();
    afx_msg void OnExportSwf();
    afx_msg void OnExportCurrentFrame();
    // File > Import: a GIF animation, a movie or a picture as a new project or into the open one.
    afx_msg void OnImportGifAnimation();
    afx_msg void OnLoadMovie();
    afx_msg void OnInsertMovie();
    afx_msg void OnLoadImageFile();
    afx_msg void OnInsertImageFile();
    void ImportMovie(bool insert);
    void ImportImage(bool insert);
    afx_msg void OnCanvasActualSize();
    afx_msg void OnCanvasFullWindow();
    // Print preview, the help page and the sound mixer (shell/SystemCommands.cpp).
    afx_msg void OnFilePrintPreview();
    afx_msg void OnHelpFile();
    afx_msg void OnSoundMixer();
    afx_msg void OnUpdateSoundMixer(CCmdUI* ui);
    afx_msg void OnWaitingCommand() {}
    // Project Setup, System Setup and Load Sample (shell/SetupCommands.cpp).
    afx_msg void OnProjectSetup();
    afx_msg void OnSystemSetup();
    afx_msg void OnLoadSample();
    afx_msg void OnUpdateWaitingCommand(CCmdUI* ui);
    afx_msg void OnNothing() {}
    // Screen capture (shell/CaptureCommands.cpp): greyed without an X display.
    afx_msg void OnCaptureDesktop();
    afx_msg void OnCaptureWindow();
    afx_msg void OnCaptureRegion();
    afx_msg void OnRecordScreen();
    afx_msg void OnUpdateCapture(CCmdUI* ui);
    // Sends Stop (484) to the main window and waits for it.
    void StopPlayback();
    // Whether the focus window is the window or one of its descendants.
    static BOOL HasFocusIn(CWnd* window);

protected:
    DECLARE_MESSAGE_MAP()

private:
    friend class CMainFrame;
    void CheckModeButtons();
    void EnterPreview(BOOL fromEdit);
    void EnterBrowser(BOOL fromEdit);
    void LayoutEditor();
    BOOL IsLowerPaneShown() const;
    void ShowToolBar(BOOL show);
    BOOL IsToolBarVisible() const;
    void DeletePreviewWindow();
    // The docked width of the "Tool" bar: the decoration panel's first width, at least the
    // palette's.
    int ToolBarWidth() const;
    void WriteToolBarWidth(CProfile& profile) const;
    // Frame bar splitter access (null until the frame bar exists).
    class CPaneSplitterWnd* GetFrameBarSplitter() const;

    CWnd* m_pTimeLineWnd = nullptr;
    CWnd* m_pFrameBar = nullptr;
    CSceneWnd* m_pCanvas = nullptr;
    std::unique_ptr<class CCanvasHostWnd> m_pCanvasHost;
    std::unique_ptr<class CRulerSplitter> m_pRulerSplitter;
    CSkarvelView* m_pEditorView = nullptr;
    std::unique_ptr<CToolDockBar> m_wndToolBar;
    std::unique_ptr<class CToolPaletteDlg> m_pToolPalette;
    CWnd* m_pBrushStyleWnd = nullptr;
    CWnd* m_pNavigator = nullptr;
    CWnd* m_pColorTextureWnd = nullptr;
    CWnd* m_pPreviewWnd = nullptr;
    CWnd* m_pBrowserView = nullptr;
    int m_nEditorMode = kEditMode;
    CInstanceLock m_instanceLock;
    BOOL m_bModeBusy = FALSE;
    BOOL m_bLowerPaneWasHidden = FALSE;
    BOOL m_bToolBarWasVisible = FALSE;
    std::vector<CWnd*> m_hiddenWindows;
    BOOL m_bInitFailed = FALSE;
    HHOOK m_keyboardHook = nullptr;
    HHOOK m_mouseHook = nullptr;
    CIdleThumbnailRenderer m_idleRenderer;
    // The thread timer that brings an idle call once the user has paused; 0 while none runs.
    UINT_PTR m_idleWakeTimer = 0;
    static constexpr UINT kIdleWakeMs = 120;
    int m_toolBarFirstWidth = 0;
};

CVexaloomApp* GetVexaloomApp();
