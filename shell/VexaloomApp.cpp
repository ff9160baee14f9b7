#include "shell/VexaloomApp.h"

#include "panels/PredefKeyFramesDlg.h"
#include "panels/BrushEditDlg.h"
#include "panels/BrushLibraryDlg.h"

#include "shell/AppCommands.h"

#include "geometry/ObjectTransform.h"
#include "media/ImageFileWatcher.h"
#include "gif/AnimPackage.h"
#include "model/CancelledRunHistory.h"
#include "model/Comandmanger.h"
#include "model/CurrentDecoration.h"
#include "model/FavoriteStyleFile.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/FrameOperations.h"
#include "model/FrameThumbnails.h"
#include "model/GraphObj.h"
#include "model/DecorationSet.h"
#include "model/ImageObj.h"
#include "geometry/ArgbImage.h"
#include "model/Scene.h"
#include "paint/PainterFilter.h"
#include "tools/ObjectsWizardDlg.h"
#include "tools/ToolManager.h"
#include "panels/CustomControls.h"
#include "panels/AlignTimeDlg.h"
#include "platform/KeyRouting.h"
#include "panels/BmpBtn.h"
#include "panels/ChooseVideoFormatDlg.h"
#include "panels/AttributePanel.h"
#include "panels/DecorationPanel.h"
#include "panels/FavoriteStylePage.h"
#include "panels/ColorDlg.h"
#include "panels/ColorTextureDlg.h"
#include "panels/EyeLightDlg.h"
#include "panels/FrameBar.h"
#include "panels/FrameStrip.h"
#include "panels/GraphTableCtrl.h"
#include "panels/NavigatorDlg.h"
#include "panels/TimeLineWnd.h"
#include "panels/TimeLineBrushes.h"
#include "panels/TimeLinePanel.h"
#include "panels/ToolDockBar.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolServices.h"
#include "tools/ZoomSteps.h"
#include "platform/Clock.h"
#include "platform/CmdUI.h"
#include "platform/Dialog.h"
#include "platform/DocTemplate.h"
#include "platform/DataFile.h"
#include "platform/ExitRecords.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/RandomGenerator.h"
#include "platform/ResourceScript.h"
#include "platform/ToolBar.h"
#include "shell/CanvasHostWnd.h"
#include "panels/CanvasHooks.h"
#include "shell/RulerSplitter.h"
#include "shell/MainFrm.h"
#include "geometry/StatusZoom.h"
#include "shell/MarqueeStatusBar.h"
#include "panels/PaneSplitterWnd.h"
#include "geometry/CanvasWindow.h"
#include "geometry/RenderFlags.h"
#include "shell/SceneWnd.h"
#include "shell/ShellServices.h"
#include "shell/SkarvelDoc.h"
#include "shell/SkarvelView.h"
#include "gif/ModemPreviewDlg.h"
#include "shell/PreviewServices.h"
#include "shell/SplashWnd.h"
#include "shell/ProjectReplacement.h"
#include "panels/SpliteView.h"
#include "geometry/StatusProgress.h"
#include "geometry/StatusText.h"
#include "geometry/ViewTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

// What the shell and the exporters ask of the project: rendering, the frames ready for export
// and the undo history, answered by the scene of the running program (where nothing else was
// installed first).
void InstallSceneServices()
{
    CShellServices& services = GetShellServices();
    if (!services.renderStaleThumbnails) services.renderStaleThumbnails = [] {
        CScene* scene = FindScene();
        if (!scene || !scene->GetFrameList()) return 0;
        // A slice short enough that input waiting behind it is not noticeably held up.
        constexpr ULONGLONG kSliceMs = 30;
        const ULONGLONG start = GetTickCount64();
        return RenderStaleThumbnails(*scene->GetFrameList(), [start] { return GetTickCount64() - start < kSliceMs; });
    };
    if (!services.renderStaleFrames) services.renderStaleFrames = [] {
        if (CScene* scene = FindScene(); scene && scene->GetFrameList()) scene->GetFrameList()->RenderStaleFrames();
    };
    if (!services.renderFrame) services.renderFrame = [](int index) {
        CScene* scene = FindScene();
        if (CFrameList* frames = scene ? scene->GetFrameList() : nullptr) frames->RenderFrame(index);
    };
    if (!services.prepareFramesForPreview) services.prepareFramesForPreview = [] {
        CScene* scene = FindScene();
        return scene && scene->GetFrameList() && scene->GetFrameList()->PrepareFramesForExport(0, 0, 1) != nullptr;
    };
    if (!services.clearUndoHistory) services.clearUndoHistory = [] { GetComandManager().Clear(); };
    // The mouse hook's position read-out over the canvas.
    if (!services.canEditObject) services.canEditObject = [](CGraphObj* object) {
        CScene* scene = FindScene();
        return scene && scene->CanEditObject(object);
    };
    if (!services.renderedImageRect) services.renderedImageRect = [](CGraphObj* object, RECT& rect) {
        const CArgbImage* image = object ? object->GetImage() : nullptr;
        if (!image) return false;
        rect = image->rect;
        return true;
    };
    // A watched picture changed on disk: the objects that show it are found and built again.
    if (!services.imageFileName) services.imageFileName = [](CGraphObj* object) {
        const auto* image = dynamic_cast<const CImageObj*>(object);
        return image ? image->GetFileName() : std::string();
    };
    if (!services.decorationsUseImageFile) services.decorationsUseImageFile = [](CGraphObj* object, const std::string& path) {
        return object && object->GetDecorations().UsesImageFile(path) != 0;
    };
    if (!services.invalidateObject) services.invalidateObject = [](CGraphObj* object) {
        if (object) object->Invalidate(1);
    };
    if (!services.createStartingObject) services.createStartingObject = [] { CreateEmptyPainter(0, 0); };
    SetExportFramesProvider([](ExportFrames& out) {
        CScene* scene = FindScene();
        if (!scene || !scene->GetFrameList()) return false;
        std::unique_ptr<std::vector<CDibImage*>> frames = scene->GetFrameList()->PrepareFramesForExport(0, 0, 1);
        if (!frames) return false;
        out.images.assign(frames->begin(), frames->end());
        scene->GetOutputSize(out.width, out.height);
        return !out.images.empty();
    });
}


// What the menu commands and the canvas ask of the other windows: the timeline's key clipboard
// and timing dialog, the frame strip, the tool manager, the tween marks and the selection
// area's undo records. Installed where nothing (a test) was installed first.
void InstallWindowServices()
{
    CShellServices& services = GetShellServices();
    auto timeline = [] {
        CVexaloomApp* app = GetVexaloomApp();
        return app ? dynamic_cast<CTimeLineWnd*>(app->GetTimeLineWnd()) : nullptr;
    };
    if (!services.copyTimelineKeys) services.copyTimelineKeys = [timeline](bool cut) {
        if (CTimeLineWnd* wnd = timeline()) wnd->CopyKeys(cut ? 1 : 0);
    };
    if (!services.pasteTimelineKeys) services.pasteTimelineKeys = [timeline] {
        if (CTimeLineWnd* wnd = timeline()) wnd->PasteKeys();
    };
    if (!services.canPasteTimelineKeys) services.canPasteTimelineKeys = [timeline] {
        CTimeLineWnd* wnd = timeline();
        return wnd && wnd->CanPasteKeys();
    };
    if (!services.runAlignTimeDialog) services.runAlignTimeDialog = [] {
        CVexaloomApp* app = GetVexaloomApp();
        CAlignTimeDlg dialog(app ? app->m_pMainWnd : nullptr);
        dialog.DoModal();
    };
    if (!services.updateCanvasScrollBars) services.updateCanvasScrollBars = [](int mode) {
        CVexaloomApp* app = GetVexaloomApp();
        if (app && app->GetCanvas()) UpdateCanvasScrollBars(app->GetCanvas(), mode);
    };
    if (!services.setupSelectionHandles) services.setupSelectionHandles = [] {
        if (CScene* scene = FindScene()) scene->SetupSelectionHandles();
    };
    // The mouse wheel over the canvas takes the zoom tool's steps.
    if (!services.zoomCanvasStep) services.zoomCanvasStep = [](bool zoomIn) { ZoomCanvasStep(zoomIn ? TRUE : FALSE); };
    if (!services.selectTool) services.selectTool = [](int toolId) {
        CScene* scene = FindScene();
        if (!scene) return;
        CToolManager& tools = scene->GetToolManager();
        if (const int index = tools.IndexOfTool(toolId); index >= 0) tools.SelectTool(index);
    };

    CCanvasHooks& canvas = GetCanvasHooks();
    if (!canvas.refreshNavigator) canvas.refreshNavigator = [] {
        CVexaloomApp* app = GetVexaloomApp();
        if (auto* navigator = app ? dynamic_cast<CNavigatorDlg*>(app->GetNavigator()) : nullptr) navigator->Refresh();
    };
    if (!canvas.insertImageFrames) canvas.insertImageFrames = [](int index, const std::string& path) {
        if (CFrameBar* bar = GetFrameBar(); bar && bar->GetFrameStrip())
            bar->GetFrameStrip()->InsertImageFrames(index, path, RECT{});
    };
}
}  // namespace

namespace {

CVexaloomApp* Self() { return GetVexaloomApp(); }

HHOOK g_keyboardHook = nullptr;
HHOOK g_mouseHook = nullptr;

LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // Bit 30 set: the key was down already (auto-repeat, or the key going up); bit 31 set: the
    // key is going up. Only the first key-down acts.
    if (code == HC_ACTION && !(static_cast<std::uint32_t>(lParam) & 0xC0000000u))
        if (CVexaloomApp* app = Self()) app->OnFunctionKey(static_cast<int>(wParam));
    return CallNextHookEx(g_keyboardHook, code, wParam, lParam);
}

LRESULT MouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION)
        if (CVexaloomApp* app = Self())
            app->OnHookMouse(static_cast<UINT>(wParam), reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam));
    return CallNextHookEx(g_mouseHook, code, wParam, lParam);
}

void ToggleWindowVisible(CWnd* window)
{
    if (!window || !window->GetSafeHwnd()) return;
    window->ShowWindow(window->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

void UpdateVisibleCheck(CWnd* window, CCmdUI* ui)
{
    ui->SetCheck(window && window->GetSafeHwnd() && window->IsWindowVisible() ? 1 : 0);
}

std::string DefaultLayoutPath() { return GetModuleFolder() + "/VLMDefault.ini"; }
std::string ProfilePath() { return GetUserFolder() + "/VLM.ini"; }

// The records a first start copies into the data folder, from the program's "Defaults" folder.
void InstallStartingStyles()
{
    namespace fs = std::filesystem;
    const struct {
        std::string file;
        std::string present;  // where an existing record would be (names ignore case)
    } records[] = {
        {std::string(kCurrentDecorationRecord) + ".dat", GetDataFilePath(kCurrentDecorationRecord)},
        {kFavoriteStyleFile, GetFavoriteStylePath()},
    };
    for (const auto& record : records) {
        const fs::path shipped = fs::path(GetModuleFolder()) / "Defaults" / record.file;
        std::error_code ec;
        if (fs::exists(record.present, ec) || !fs::exists(shipped, ec)) continue;
        fs::create_directories(GetDataFolder(), ec);
        fs::copy_file(shipped, fs::path(GetDataFolder()) / record.file, ec);
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CVexaloomApp, CWinApp)
    ON_COMMAND(ID_EDIT_MODE, OnEditMode)
    ON_UPDATE_COMMAND_UI(ID_EDIT_MODE, OnUpdateEditMode)
    ON_COMMAND(ID_PREVIEW_MODE, OnPreviewMode)
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_MODE, OnUpdatePreviewMode)
    ON_COMMAND(ID_BROWSER_MODE, OnBrowserMode)
    ON_UPDATE_COMMAND_UI(ID_BROWSER_MODE, OnUpdateBrowserMode)
    ON_COMMAND(ID_PLAY_STOP, OnPlayStop)
    ON_UPDATE_COMMAND_UI(ID_PLAY_STOP, OnUpdatePlayStop)
    ON_COMMAND(ID_TIMELINE_FRAMEEDITOR, OnTimelineAndFrameEditor)
    ON_UPDATE_COMMAND_UI(ID_TIMELINE_FRAMEEDITOR, OnUpdateTimelineAndFrameEditor)
    ON_COMMAND(ID_VIEW_TIMELINE, OnViewTimeline)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TIMELINE, OnUpdateViewTimeline)
    ON_COMMAND(ID_VIEW_FRAME_EDITOR, OnViewFrameEditor)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FRAME_EDITOR, OnUpdateViewFrameEditor)
    ON_COMMAND(ID_TOGGLE_FRAME_TIMELINE, OnToggleFrameTimeline)
    ON_UPDATE_COMMAND_UI(ID_TOGGLE_FRAME_TIMELINE, OnUpdateToggleFrameTimeline)
    ON_COMMAND(ID_VIEW_TOOL_WINDOW, OnViewToolWindow)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOL_WINDOW, OnUpdateViewToolWindow)
    ON_COMMAND(ID_VIEW_CANVAS, OnViewCanvas)
    ON_UPDATE_COMMAND_UI(ID_VIEW_CANVAS, OnUpdateViewCanvas)
    ON_COMMAND(ID_VIEW_COLOR_TEXTURE, OnViewColorTexture)
    ON_UPDATE_COMMAND_UI(ID_VIEW_COLOR_TEXTURE, OnUpdateViewColorTexture)
    ON_COMMAND(ID_VIEW_BRUSH_STYLE, OnViewBrushStyle)
    ON_UPDATE_COMMAND_UI(ID_VIEW_BRUSH_STYLE, OnUpdateViewBrushStyle)
    ON_COMMAND(ID_VIEW_NAVIGATOR, OnViewNavigator)
    ON_UPDATE_COMMAND_UI(ID_VIEW_NAVIGATOR, OnUpdateViewNavigator)
    ON_COMMAND(ID_VIEW_PALETTE_EDIT, OnViewPaletteEdit)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PALETTE_EDIT, OnUpdateViewPaletteEdit)
    ON_COMMAND(ID_VIEW_RULER, OnViewRuler)
    ON_UPDATE_COMMAND_UI(ID_VIEW_RULER, OnUpdateViewRuler)
    ON_COMMAND(ID_LOAD_DEFAULT_LAYOUT, OnLoadDefaultLayout)
    ON_COMMAND(ID_HELP_ABOUT, OnAppAbout)
    ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 3, OnFileMruFile)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 3, OnUpdateFileMruFile)
    VEXALOOM_APP_COMMAND_ENTRIES()
END_MESSAGE_MAP()

CVexaloomApp* GetVexaloomApp() { return dynamic_cast<CVexaloomApp*>(AfxGetApp()); }

CVexaloomApp::CVexaloomApp() : CWinApp("Vexaloom") {}

CVexaloomApp::~CVexaloomApp()
{
    m_hiddenWindows.clear();
    RemoveToolServices();
    m_pToolPalette.reset();
    m_wndToolBar.reset();
    m_pCanvasHost.reset();
}

CMainFrame* CVexaloomApp::GetMainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }
CWnd* CVexaloomApp::GetCanvasHost() const { return m_pCanvasHost.get(); }
CControlBar* CVexaloomApp::GetToolBarWnd() const { return m_wndToolBar.get(); }

CPaneSplitterWnd* CVexaloomApp::GetFrameBarSplitter() const
{
    // The frame bar owns the splitter of frame editor and timeline; it is a child of the bar.
    if (!m_pFrameBar || !m_pFrameBar->GetSafeHwnd()) return nullptr;
    for (CWnd* child : m_pFrameBar->GetChildren())
        if (auto* splitter = dynamic_cast<CPaneSplitterWnd*>(child)) return splitter;
    return nullptr;
}

void CVexaloomApp::AttachFrameBar(CWnd* frameBar, CWnd* timeline)
{
    // The application owns its frame bar: one put in its place ends the one before.
    if (m_pFrameBar && m_pFrameBar != frameBar) {
        if (m_pFrameBar->GetSafeHwnd()) m_pFrameBar->DestroyWindow();
        delete m_pFrameBar;
    }
    m_pFrameBar = frameBar;
    m_pTimeLineWnd = timeline;
    CMainFrame* frame = GetMainFrame();
    CPaneSplitterWnd* splitter = frame ? frame->GetMainSplitter() : nullptr;
    if (auto* host = splitter ? dynamic_cast<CSpliteView*>(splitter->GetView(1, 0)) : nullptr) host->SetChild(frameBar);
    if (frame) frame->RelayoutEditor();
}

BOOL CVexaloomApp::CheckDisplayMode()
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const int depth = GetScreenColorDepth();
    DisplayWidth = width;
    DisplayHeight = height;
    // X11 reports 24 for 32-bit colour visuals; the display mode is not changed here.
    if (depth >= 24 && width >= 1024 && height >= 768) return FALSE;
    AfxMessageBox(LoadResString(IDS_DISPLAY_MODE), MB_OK);
    return TRUE;
}

BOOL CVexaloomApp::InitInstance()
{
    // 1. One instance at a time.
    if (!m_instanceLock.Acquire(kInstanceLockName)) {
        AfxMessageBox("Vexaloom already run!", MB_OK);
        m_bInitFailed = TRUE;
        return FALSE;
    }
    // 2. Edit mode.
    m_nEditorMode = kEditMode;
    m_pPreviewWnd = nullptr;
    m_pBrowserView = nullptr;
    // 3. The display.
    CheckDisplayMode();
    // 5. The profile and its recent files. A first start takes the shipped window layout.
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (!fs::exists(ProfilePath(), ec) && fs::exists(DefaultLayoutPath(), ec)) {
            fs::create_directories(fs::path(ProfilePath()).parent_path(), ec);
            fs::copy_file(DefaultLayoutPath(), ProfilePath(), ec);
            if (!ec) fs::permissions(ProfilePath(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        }
    }
    SetProfilePath(ProfilePath());
    LoadStdProfileSettings(4);
    // A first start also takes the shipped starting decorations and favourite styles: a black
    // face on the black background would hide the first shape a new user draws.
    InstallStartingStyles();
    // The decorations that new objects start from: the set kept at the last exit, else one
    // black face.
    LoadCurrentDecoration();
    // 6. The program's own control classes, before any window exists; the graph table's
    // class on its own first.
    CGraphTableCtrl::RegisterClass(AfxGetInstanceHandle());
    RegisterCustomControls(AfxGetInstanceHandle());
    CreateTimeLineBrushes();
    InstallSceneServices();
    InstallWindowServices();
    InstallPreviewServices();
    // A cancelled dialog leaves the history as it found it.
    InstallCancelledRunHistory();
    // The eye and light dialog for the effects' pages, and the one the lighting pages share.
    InstallEyeLightDialogs();
    // The predefined key frames behind the transform page's "Predefined Effects": the page asks
    // for them when it is built with the panel, long before the end of start-up.
    InstallPredefKeyFramesDialog();
    // AVI exports ask for their compressor in "Choose Video Format".
    InstallVideoFormatChooser();
    // 7. The splash.
    if (!m_bQuietStart) ShowSplash(nullptr);
    // 9. The document template; 10. the New command makes document, frame and editor view.
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSkarvelDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CSkarvelView)));
    std::vector<std::string> files;
    ParseCommandLine(files);
    CDocTemplate* docTemplate = GetFirstDocTemplate();
    if (!docTemplate->OpenDocumentFile(nullptr, FALSE) || !docTemplate->GetFrame()) {
        m_bInitFailed = TRUE;
        return FALSE;
    }
    m_pMainWnd = docTemplate->GetFrame();
    CMainFrame* frame = GetMainFrame();
    // 11. Hidden, at its remembered place.
    frame->ShowWindow(SW_HIDE);
    frame->RestoreWindowRect();
    // 12. The scene (its construction reads the settings records).
    CScene& scene = GetScene();
    // 13. The editor view.
    m_pEditorView = frame->GetEditorView();
    SetSplashText("Initialize Editor Window");
    // 14. The canvas host and the canvas in it.
    m_pCanvasHost = std::make_unique<CCanvasHostWnd>();
    m_pCanvasHost->CreateHost(m_pEditorView, ID_CANVAS_HOST);
    m_pEditorView->SetCurrentChild(m_pCanvasHost.get());
    m_pRulerSplitter = std::make_unique<CRulerSplitter>();
    CSceneRulerView* canvasPane = m_pRulerSplitter->CreatePanes(m_pCanvasHost.get());
    m_pCanvasHost->SetChild(m_pRulerSplitter.get());
    m_pCanvas = new CSceneWnd;
    m_pCanvas->CreateCanvas(canvasPane ? static_cast<CWnd*>(canvasPane) : m_pCanvasHost.get(), AFX_IDW_PANE_FIRST);
    if (canvasPane) canvasPane->SetHostedWnd(m_pCanvas);
    else m_pCanvasHost->SetChild(m_pCanvas);
    // 15. The scene's renderer and frame list live on the canvas.
    scene.Initialize(m_pCanvas);
    m_pCanvas->AttachScene();
    if (canvasPane) m_pRulerSplitter->ShowRulers(static_cast<int>(GetProfileInt("ruler", "Show", 1)), 1);
    SetSplashText("Initialize Color and Texture Window");
    // 16. The "Tool" bar on the left.
    m_wndToolBar = std::make_unique<CToolDockBar>();
    CreateToolBar(m_wndToolBar.get(), "Tool", ID_TOOL_BAR, AFX_IDW_DOCKBAR_LEFT);
    // The tool palette inside it builds every tool; the canvas then reaches them.
    m_pToolPalette = std::make_unique<CToolPaletteDlg>();
    m_pToolPalette->Create(m_wndToolBar.get());
    m_wndToolBar->SetHostedWindow(m_pToolPalette.get());
    // 24. Every page the palette can show is made and measured once, with the palette as narrow
    // as its button rows: the widest gives the "Tool" bar its width, and no page shown later
    // resizes the bar (that would move the canvas and the strip under the user's pointer).
    if (CAttributePanel* panel = m_pToolPalette->GetAttributePanel()) {
        CRect palette;
        m_pToolPalette->GetWindowRect(&palette);
        m_pToolPalette->MoveWindow(0, 0, ToolBarWidth(), palette.Height(), TRUE);
        SetToolBarFirstWidth(panel->WidthFittingEveryPage());
    }
    m_wndToolBar->SetBarSize(CSize(ToolBarWidth(), 600));
    InstallToolServices();
    // The canvas's "Add the Decoration to the Favorite Library" reaches the favourite styles.
    GetCanvasHooks().addDecorationToFavorites = [] {
        if (CFavoriteStylePage* favorites = GetFavoriteStylePage()) favorites->OnAddToFavorites();
    };
    // The painter filters' live previews reach the canvas as message 1297.
    GetCanvasHooks().isFilterPreviewStopped = [] { return IsFilterPreviewStopped(); };
    GetCanvasHooks().applyFilterPreview = [](void* dialog) { ApplyFilterPreviewMessage(dialog); };
    // 17. The frame bar in the lower pane, watching the scene.
    {
        auto* bar = new CFrameBar;
        bar->GetObserver().Attach(&scene);
        CPaneSplitterWnd* splitter = frame->GetMainSplitter();
        CWnd* host = splitter ? splitter->GetView(1, 0) : nullptr;
        if (host && bar->CreateFromTemplate(host)) {
            // The Edit commands ask whether the focus lies in the timeline window.
            auto* panel = dynamic_cast<CTimeLinePanel*>(bar->GetTimeLinePanel());
            AttachFrameBar(bar, panel ? &panel->GetTimeLine() : nullptr);
        }
        else delete bar;
    }
    frame->RelayoutEditor();
    SetSplashText("Initialize Favoration Style Window");
    // 18. The canvas placement kept under "Scene" (its shown state; the pane lays it out).
    m_pCanvas->GetObserver().RestorePlacement(m_pCanvas, nullptr, "Scene");
    m_pCanvas->SetWindowText("Scene");
    // 19. The colour and texture window, owned by the main window and hidden.
    if (CreateColorTextureWindow(frame)) m_pColorTextureWnd = &GetColorTextureDlg();
    // 20. The view transform, panned to centre the canvas by default.
    {
        CRect rc;
        m_pCanvas->GetClientRect(&rc);
        int width = 0, height = 0;
        scene.GetCanvasSize(width, height);
        GetViewTransform().Load(CFPoint(rc.Width() * 0.5f - width * 0.5f, rc.Height() * 0.5f - height * 0.5f));
        UpdateCanvasScrollBars(m_pCanvas, 1);
    }
    // 21. The brush library window "Brush Style", hidden until View > Brush Style or a brush
    // preview shows it; the brush editor behind every brush page.
    InstallBrushEditDialog();
    // "Not Ask me Next Time" of the objects wizard holds for one run of the program.
    CObjectsWizardDlg::NotAskThisRun() = 0;
    {
        auto* brushStyle = new CBrushLibraryDlg;
        if (brushStyle->CreateHidden(frame)) m_pBrushStyleWnd = brushStyle;
        else delete brushStyle;
    }
    // 21. The browser view of Browser mode, hidden.
    if (const auto& create = GetShellServices().createBrowserView) {
        m_pBrowserView = create(m_pEditorView);
        if (m_pBrowserView && m_pBrowserView->GetSafeHwnd()) m_pBrowserView->ShowWindow(SW_HIDE);
    }
    // 23. The favourite styles' thumbnails, now that the panels and the renderer exist.
    if (CFavoriteStylePage* favorites = GetFavoriteStylePage()) favorites->LoadThumbnails();
    // 24. The bar layout, then the window.
    {
        CProfile& profile = GetAppProfile();
        WriteToolBarWidth(profile);
    }
    frame->LoadBarState(m_pszAppName);
    ShowToolBar(TRUE);
    frame->ShowWindow(SW_SHOW);
    // Laid out and shown now; what was posted meanwhile (the splash's closing timer among it)
    // waits for the message loop.
    ShowPendingPaints();
    frame->UpdateWindow();
    RaiseSplash();
    frame->RelayoutEditor();
    // 25. The navigator, created hidden; it shows itself when it showed at the last exit.
    {
        auto navigator = std::make_unique<CNavigatorDlg>();
        if (navigator->Create(frame)) m_pNavigator = navigator.release();
    }
    // 22. A file named on the command line, opened once the window is laid out and shown, by the
    // road every project that replaces another takes: the strip, the pages and the canvas are
    // built for it at their real sizes. One that cannot be opened has been reported; the program
    // goes on with the empty project, as after the same file chosen in File > Open, rather than
    // vanishing under the user who double-clicked it.
    if (!files.empty()) OpenReplacingProject(ReplacingRoad::CommandLine, files.front());
    // 26. The starting object of an empty project. A file named on the command line is the
    // project already: a blank painter over it would be one object too many, with its own undo
    // step.
    if (const auto& create = GetShellServices().createStartingObject; create && files.empty()) create();
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    // 27.
    SetSplashText("Initialization Ok");
    frame->SetFocus();
    // 28. The hooks of this thread.
    g_keyboardHook = m_keyboardHook = SetWindowsHookEx(WH_KEYBOARD, &KeyboardHookProc, nullptr, GetCurrentThreadId());
    g_mouseHook = m_mouseHook = SetWindowsHookEx(WH_MOUSE, &MouseHookProc, nullptr, GetCurrentThreadId());
    // 29.
    MarkProjectClean();
    // 30. The sample list, or Project Setup for a user who chose not to see it again.
    if (!std::getenv("VEXALOOM_TEST_NO_START_DIALOG")) RunStartDialog();
    // 31.
    ShowCanvasZoom();
    EnableFileWatch();
    SRand(static_cast<std::uint32_t>(std::time(nullptr)));
    return TRUE;
}

int CVexaloomApp::ExitInstance()
{
    if (m_keyboardHook) UnhookWindowsHookEx(m_keyboardHook);
    if (m_mouseHook) UnhookWindowsHookEx(m_mouseHook);
    m_keyboardHook = m_mouseHook = nullptr;
    g_keyboardHook = g_mouseHook = nullptr;
    DeletePanels();
    RemoveCancelledRunHistory();
    // A refused second instance leaves the running one's records alone.
    if (!m_bInitFailed) {
        SaveCurrentDecoration();
        WriteExitRecords();
    }
    const int code = CWinApp::ExitInstance();
    // Last: the next start may run as soon as the lock is free, and it reads what was written.
    m_instanceLock.Release();
    return m_bInitFailed ? 1 : code;
}

void CVexaloomApp::DeletePanels()
{
    auto destroy = [](CWnd*& window) {
        if (!window) return;
        if (window->GetSafeHwnd()) window->DestroyWindow();
        delete window;
        window = nullptr;
    };
    destroy(m_pBrushStyleWnd);
    destroy(m_pNavigator);
    // The palette's tools and pages leave the scene before it goes.
    RemoveToolServices();
    if (m_pToolPalette && m_pToolPalette->GetSafeHwnd()) m_pToolPalette->DestroyWindow();
    m_pToolPalette.reset();
    if (m_wndToolBar) m_wndToolBar->SetHostedWindow(nullptr);
    destroy(m_pFrameBar);
    m_pTimeLineWnd = nullptr;
    if (m_pCanvas) {
        if (m_pCanvasHost) m_pCanvasHost->SetChild(nullptr);
        if (m_pRulerSplitter && m_pRulerSplitter->GetSceneView()) m_pRulerSplitter->GetSceneView()->SetHostedWnd(nullptr);
        delete m_pCanvas;
        m_pCanvas = nullptr;
    }
    m_pRulerSplitter.reset();
    destroy(m_pPreviewWnd);
    if (m_pBrowserView && m_pBrowserView->GetSafeHwnd()) m_pBrowserView->DestroyWindow();
    m_pBrowserView = nullptr;
    // The window object stays for the run; its window writes its state and favourites as it goes.
    if (m_pColorTextureWnd && m_pColorTextureWnd->GetSafeHwnd()) m_pColorTextureWnd->DestroyWindow();
    m_pColorTextureWnd = nullptr;
    if (GetColorPickPopup().GetSafeHwnd()) GetColorPickPopup().DestroyWindow();
}

bool CVexaloomApp::IdleRender(std::uint32_t nowMs)
{
    CScene* scene = FindScene();
    const auto& render = GetShellServices().renderStaleThumbnails;
    const bool rendered = m_idleRenderer.OnIdle(nowMs, scene && render ? render : std::function<int()>{}, [this] {
        if (m_pFrameBar && m_pFrameBar->GetSafeHwnd()) m_pFrameBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    });
    // Idle calls come only after messages: once the user stops, a quiet program would never see
    // the pause that rendering waits for. A one-shot wake-up after the pause brings that call.
    if (m_idleRenderer.WasHeldBack())
        m_idleWakeTimer = ::SetTimer(nullptr, m_idleWakeTimer, kIdleWakeMs, nullptr);
    return rendered;
}

BOOL CVexaloomApp::OnIdle(LONG count)
{
    if (count == 0 && m_idleWakeTimer) {
        ::KillTimer(nullptr, m_idleWakeTimer);
        m_idleWakeTimer = 0;
    }
    const bool more = IdleRender(GetTickCount());
    // While a run of thumbnails goes on the framework keeps calling, as long as no message waits.
    return CWinApp::OnIdle(count) || more;
}

BOOL CVexaloomApp::PreTranslateMessage(MSG* msg)
{
    // The user's own input ends a run of idle thumbnails: they wait for the next pause.
    if ((msg->message >= WM_KEYDOWN && msg->message <= WM_SYSCHAR) || (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST))
        m_idleRenderer.OnUserInput();
    // A finished job's text ("Export GIF finished") goes at the user's next action: a click
    // anywhere or a key other than a lone modifier. What the action itself says stays in turn.
    const bool click = msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN || msg->message == WM_MBUTTONDOWN;
    const bool key = (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam != VK_SHIFT &&
                     msg->wParam != VK_CONTROL && msg->wParam != VK_MENU;
    if (click || key) ShowIdleStatusText();
    if (CSplashWnd::PreTranslateAppMessage(msg)) return TRUE;
    return CWinApp::PreTranslateMessage(msg);
}

void CVexaloomApp::OnFunctionKey(int virtualKey)
{
    // The hook hears every key, also those typed into a modal dialog, which holds the keys: no
    // command of the main window runs below it.
    if (AfxModalWindowUp()) return;
    UINT command = 0;
    switch (virtualKey) {
    case VK_F2: command = ID_EDIT_MODE; break;
    case VK_F3: command = ID_PREVIEW_MODE; break;
    case VK_F4: command = ID_BROWSER_MODE; break;
    case VK_F5: command = ID_PLAY_STOP; break;
    case VK_F6: command = ID_CAPTURE_DESKTOP; break;
    case VK_F7: command = ID_CAPTURE_WINDOW; break;
    case VK_F8: command = ID_CAPTURE_REGION; break;
    case VK_F9: command = ID_TIMELINE_FRAMEEDITOR; break;
    case VK_F10:
        // Shift+F10 is the keyboard's context-menu key: it opens the menu of the window with the
        // focus (the particle tree's, for one) and must not turn the object into a painter.
        if (GetKeyState(VK_SHIFT) < 0) return;
        command = ID_CONVERT_TO_PAINTER;
        break;
    case VK_F11: command = ID_RECORD_SCREEN; break;
    case VK_F12: command = ID_NEW_EMPTY_PAINTER; break;
    default: return;
    }
    // Posted, so that the command runs from the message loop and not inside the hook.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) m_pMainWnd->PostMessage(WM_COMMAND, command, 0);
}

void CVexaloomApp::OnHookMouse(UINT message, const MOUSEHOOKSTRUCT* data)
{
    if (!data || (message != WM_MOUSEMOVE && message != WM_MOUSEWHEEL)) return;
    // A bitmap button loses its hover look once the pointer has left it.
    if (message == WM_MOUSEMOVE)
        if (CBmpBtn* hot = CBmpBtn::GetHotButton()) hot->CheckHover();
    CWnd* under = CWnd::WindowFromPoint(data->pt);
    if (!under) under = CWnd::FromHandle(data->hwnd);
    if (!under) return;
    CScene* scene = FindScene();
    if (message == WM_MOUSEMOVE) {
        if (under != m_pCanvas || !scene) return;
        // The rulers' marker lines follow the mouse over the canvas.
        if (CRulerSplitter* splitter = GetRulerSplitter()) {
            POINT client = data->pt;
            m_pCanvas->ScreenToClient(&client);
            splitter->UpdateRulers(3, client.x, client.y);
        }
        CGraphObj* object = scene->GetCurrentObject();
        const CShellServices& services = GetShellServices();
        RECT image{};
        if (!object || !services.canEditObject || !services.canEditObject(object) || !services.renderedImageRect ||
            !services.renderedImageRect(object, image))
            return;
        POINT point = data->pt;
        m_pCanvas->ScreenToClient(&point);
        CFPoint mapped(static_cast<float>(point.x), static_cast<float>(point.y));
        if (CObjectTransform* transform = object->GetTransform()) mapped = transform->MapFPoint(mapped, true);
        char text[64];
        std::snprintf(text, sizeof(text), "Position:(%d,%d)", static_cast<int>(mapped.x - static_cast<float>(image.left)),
                      static_cast<int>(mapped.y - static_cast<float>(image.top)));
        SetStatusText(text);
        return;
    }
    const std::string className = under->GetClassName();
    if (className == "ScrollBar" || className == "ComboBox") return;
    if (scene && scene->GetCanvas() && under == m_pCanvas) {
        m_pCanvas->SetFocus();
        const short delta = static_cast<short>(HIWORD(data->mouseData));
        if (const auto& zoom = GetShellServices().zoomCanvasStep) zoom(delta > 0);
        ShowCanvasZoom();
        return;
    }
    // The wheel goes to the window under the cursor, not only to the one that has the focus.
    if (under->m_hWnd != data->hwnd) under->PostMessage(WM_MOUSEWHEEL, data->mouseData, 0);
}

BOOL CVexaloomApp::CreateToolBar(CControlBar* bar, const char* title, UINT id, UINT dockBarId)
{
    CMainFrame* frame = GetMainFrame();
    if (!bar || !frame) return FALSE;
    if (!bar->CreateDockingBar(title, frame, id, WS_CHILD | WS_VISIBLE | CBRS_LEFT)) return FALSE;
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    const DWORD side = dockBarId == AFX_IDW_DOCKBAR_RIGHT    ? CBRS_ALIGN_RIGHT
                       : dockBarId == AFX_IDW_DOCKBAR_BOTTOM ? CBRS_ALIGN_BOTTOM
                                                             : CBRS_ALIGN_LEFT;
    bar->EnableDocking(side);
    if (auto* toolBar = dynamic_cast<CToolDockBar*>(bar)) toolBar->SetDisplayStyle(32769);
    frame->DockControlBar(bar, dockBarId);
    return TRUE;
}

int CVexaloomApp::ToolBarWidth() const
{
    // The palette's rows of eight buttons always fit; the widest page, measured at start-up, may
    // ask for more.
    return std::max(m_toolBarFirstWidth, 8 * CToolPaletteDlg::ButtonSize() + 8);
}

void CVexaloomApp::WriteToolBarWidth(CProfile& profile) const
{
    // The "Tool" bar always gets that docked width, whatever width the stored layout kept.
    char section[128];
    std::snprintf(section, sizeof(section), "%s-Bar%d", m_pszAppName.c_str(), static_cast<int>(ID_TOOL_BAR));
    profile.WriteProfileInt(section, "sizeVert.cx", ToolBarWidth());
}

void CVexaloomApp::PostFrameBarRefresh(int frame)
{
    if (m_pFrameBar && m_pFrameBar->GetSafeHwnd())
        m_pFrameBar->PostMessage(1570, static_cast<WPARAM>(static_cast<LPARAM>(frame)), 0);
}

void CVexaloomApp::EnablePanels(BOOL enable)
{
    if (!m_pFrameBar) return;
    // Only the bar's editing windows freeze: its Stop must take a click while the preview plays,
    // and its frame commands stop the playback before they act.
    if (auto* bar = dynamic_cast<CFrameBar*>(m_pFrameBar)) {
        bar->EnableFrameEditWindows(enable);
        bar->EnablePlayButtons(enable);
    } else {
        m_pFrameBar->EnableWindow(enable);
    }
    if (m_pCanvas) m_pCanvas->EnableWindow(enable);
    if (m_wndToolBar && m_wndToolBar->GetSafeHwnd()) m_wndToolBar->EnableWindow(enable);
    if (m_pColorTextureWnd) m_pColorTextureWnd->EnableWindow(enable);
    if (CMainFrame* frame = GetMainFrame()) frame->EnableEditorToolBar(enable);
}

// ---- modes ----------------------------------------------------------------------------------

BOOL CVexaloomApp::IsToolBarVisible() const
{
    return m_wndToolBar && m_wndToolBar->GetSafeHwnd() && m_wndToolBar->IsWindowVisible();
}

void CVexaloomApp::ShowToolBar(BOOL show)
{
    CMainFrame* frame = GetMainFrame();
    if (frame && m_wndToolBar && m_wndToolBar->GetSafeHwnd()) frame->ShowControlBar(m_wndToolBar.get(), show, FALSE);
}

BOOL CVexaloomApp::IsLowerPaneShown() const
{
    CMainFrame* frame = GetMainFrame();
    return frame && frame->IsSecondPaneShown();
}

void CVexaloomApp::LayoutEditor()
{
    if (m_pEditorView) m_pEditorView->LayoutChildren();
}

void CVexaloomApp::CheckModeButtons()
{
    CMainFrame* frame = GetMainFrame();
    // The frame bar's frame edits are for Edit mode only.
    if (auto* frameBar = dynamic_cast<CFrameBar*>(m_pFrameBar); frameBar && frameBar->GetSafeHwnd())
        frameBar->LockFrameButtons(m_bModeBusy ? 0 : m_nEditorMode);
    CToolBar* bar = frame ? frame->GetEditorToolBar() : nullptr;
    if (!bar) return;
    const UINT checked = m_nEditorMode == kPreviewMode ? ID_PREVIEW_MODE
                         : m_nEditorMode == kBrowserMode ? ID_BROWSER_MODE
                                                         : ID_EDIT_MODE;
    for (UINT id : {ID_EDIT_MODE, ID_PREVIEW_MODE, ID_BROWSER_MODE}) {
        const int index = bar->CommandToIndex(id);
        if (index < 0) continue;
        UINT style = bar->GetButtonStyle(index) & ~TBBS_CHECKED;
        if (id == checked && !m_bModeBusy) style |= TBBS_CHECKED;
        bar->SetButtonStyle(index, style);
    }
}

void CVexaloomApp::DeletePreviewWindow()
{
    if (!m_pPreviewWnd) return;
    if (m_pEditorView && m_pEditorView->GetCurrentChild() == m_pPreviewWnd) m_pEditorView->SetCurrentChild(nullptr);
    CWnd* window = m_pPreviewWnd;
    m_pPreviewWnd = nullptr;
    // A preview that plays (this call came through its player's message pump) stops, hides,
    // and is deleted once its playback loop has returned.
    if (auto* preview = dynamic_cast<CModemPreviewDlg*>(window)) {
        preview->DestroyAndDelete();
        return;
    }
    if (window->GetSafeHwnd()) window->DestroyWindow();
    delete window;
}

void CVexaloomApp::EnterPreview(BOOL fromEdit)
{
    SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    DeletePreviewWindow();
    if (const auto& create = GetShellServices().createPreviewWindow) m_pPreviewWnd = create(m_pEditorView);
    if (m_pEditorView) m_pEditorView->SetCurrentChild(m_pPreviewWnd);
    if (m_pBrowserView && m_pBrowserView->GetSafeHwnd()) m_pBrowserView->ShowWindow(SW_HIDE);
    if (m_pCanvasHost) m_pCanvasHost->ShowWindow(SW_HIDE);
    if (m_pPreviewWnd && m_pPreviewWnd->GetSafeHwnd()) m_pPreviewWnd->ShowWindow(SW_SHOW);
    if (fromEdit) m_bToolBarWasVisible = IsToolBarVisible();
    ShowToolBar(FALSE);
    LayoutEditor();
    SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CVexaloomApp::EnterBrowser(BOOL fromEdit)
{
    SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    const CShellServices& services = GetShellServices();
    if (services.browserWritePage) services.browserWritePage(m_pBrowserView);
    if (fromEdit) m_bToolBarWasVisible = IsToolBarVisible();
    if (IsLowerPaneShown()) {
        m_bLowerPaneWasHidden = TRUE;
        GetMainFrame()->ToggleSecondPane();
    }
    ShowToolBar(FALSE);
    if (m_pBrowserView && m_pBrowserView->GetSafeHwnd() && m_pEditorView) {
        CRect rc;
        m_pEditorView->GetClientRect(&rc);
        m_pBrowserView->MoveWindow(rc);
    }
    if (services.browserNavigate) services.browserNavigate(m_pBrowserView);
    if (m_pEditorView) m_pEditorView->SetCurrentChild(m_pBrowserView);
    if (m_pCanvasHost) m_pCanvasHost->ShowWindow(SW_HIDE);
    DeletePreviewWindow();
    if (m_pBrowserView && m_pBrowserView->GetSafeHwnd()) m_pBrowserView->ShowWindow(SW_SHOW);
    LayoutEditor();
    SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CVexaloomApp::OnPreviewMode()
{
    const CShellServices& services = GetShellServices();
    if (!services.createPreviewWindow) return;
    if (!services.prepareFramesForPreview || !services.prepareFramesForPreview()) return; // cancelled
    if (m_bModeBusy) {
        CheckModeButtons();
        return;
    }
    m_bModeBusy = TRUE;
    if (m_nEditorMode == kBrowserMode && m_bLowerPaneWasHidden) {
        if (!IsLowerPaneShown()) GetMainFrame()->ToggleSecondPane();
        m_bLowerPaneWasHidden = FALSE;
    }
    if (m_nEditorMode != kPreviewMode) EnterPreview(m_nEditorMode == kEditMode);
    m_nEditorMode = kPreviewMode;
    m_bModeBusy = FALSE;
    CheckModeButtons();
}

void CVexaloomApp::OnBrowserMode()
{
    const CShellServices& services = GetShellServices();
    if (!m_pBrowserView) return;
    if (!services.prepareFramesForPreview || !services.prepareFramesForPreview()) return; // cancelled
    if (m_bModeBusy) {
        CheckModeButtons();
        return;
    }
    m_bModeBusy = TRUE;
    if (m_nEditorMode != kBrowserMode) EnterBrowser(m_nEditorMode == kEditMode);
    m_nEditorMode = kBrowserMode;
    m_bModeBusy = FALSE;
    CheckModeButtons();
}

void CVexaloomApp::OnEditMode()
{
    if (m_bModeBusy) {
        CheckModeButtons();
        return;
    }
    m_bModeBusy = TRUE;
    if (m_nEditorMode == kPreviewMode || m_nEditorMode == kBrowserMode) {
        if (m_bToolBarWasVisible) ShowToolBar(TRUE);
        if (m_bLowerPaneWasHidden && !IsLowerPaneShown() && GetMainFrame()) GetMainFrame()->ToggleSecondPane();
    }
    m_nEditorMode = kEditMode;
    m_bToolBarWasVisible = FALSE;
    m_bLowerPaneWasHidden = FALSE;
    if (m_pCanvas && m_pEditorView) {
        m_pEditorView->SetCurrentChild(m_pCanvasHost.get());
        DeletePreviewWindow();
        if (m_pBrowserView && m_pBrowserView->GetSafeHwnd()) m_pBrowserView->ShowWindow(SW_HIDE);
        m_pCanvasHost->ShowWindow(SW_SHOW);
        LayoutEditor();
    }
    m_bModeBusy = FALSE;
    CheckModeButtons();
}

void CVexaloomApp::OnUpdateEditMode(CCmdUI* ui) { ui->SetCheck(!m_bModeBusy && m_nEditorMode == kEditMode); }

void CVexaloomApp::OnUpdatePreviewMode(CCmdUI* ui)
{
    const CShellServices& services = GetShellServices();
    ui->Enable(services.createPreviewWindow && services.prepareFramesForPreview);
    ui->SetCheck(!m_bModeBusy && m_pPreviewWnd != nullptr);
}

void CVexaloomApp::OnUpdateBrowserMode(CCmdUI* ui)
{
    ui->Enable(m_pBrowserView != nullptr && GetShellServices().prepareFramesForPreview != nullptr);
    ui->SetCheck(!m_bModeBusy && m_nEditorMode == kBrowserMode);
}

// ---- panel commands -------------------------------------------------------------------------

bool CVexaloomApp::CanPlayOrStop()
{
    if (!m_pFrameBar || !m_pFrameBar->GetSafeHwnd()) return false;
    // Play plays in the canvas, or in Preview mode's window. Browser mode shows neither: a play
    // started there would run where nothing of it is seen. One under way can always be stopped.
    CMainFrame* frame = GetMainFrame();
    return m_nEditorMode != kBrowserMode || (frame && frame->IsPlaying());
}

void CVexaloomApp::OnPlayStop()
{
    // The frame bar's Play/Stop toggle; the frame bar posts its own state. F5 comes here whether
    // or not the menu item is greyed.
    if (CanPlayOrStop()) m_pFrameBar->SendMessage(WM_COMMAND, ID_PLAY_STOP, 0);
}

void CVexaloomApp::OnUpdatePlayStop(CCmdUI* ui) { ui->Enable(CanPlayOrStop()); }

void CVexaloomApp::OnTimelineAndFrameEditor()
{
    CMainFrame* frame = GetMainFrame();
    if (!frame) return;
    if (frame->IsSecondPaneShown()) {
        frame->ToggleSecondPane();
        return;
    }
    frame->ToggleSecondPane();
    if (CPaneSplitterWnd* splitter = GetFrameBarSplitter()) {
        if (splitter->IsHidden(0)) splitter->ToggleHidden(0);
        if (splitter->IsHidden(1)) splitter->ToggleHidden(1);
    }
}

void CVexaloomApp::OnUpdateTimelineAndFrameEditor(CCmdUI* ui)
{
    ui->Enable(m_nEditorMode != kBrowserMode);
    ui->SetCheck(IsLowerPaneShown());
}

namespace {

// TimeLine and Frame Editor: `part` is the column of the frame bar's splitter this command
// shows and hides, `other` the other one.
void ToggleFrameBarPart(CMainFrame* frame, CPaneSplitterWnd* splitter, int part, int other)
{
    if (!frame || !splitter) return;
    if (frame->IsSecondPaneShown()) {
        if (splitter->IsHidden(part)) splitter->ToggleHidden(part);
        else if (splitter->IsHidden(other)) frame->ToggleSecondPane();
        else splitter->ToggleHidden(part);
    } else {
        frame->ToggleSecondPane();
        if (splitter->IsHidden(part)) splitter->ToggleHidden(part);
    }
}

} // namespace

void CVexaloomApp::OnViewTimeline()
{
    ToggleFrameBarPart(GetMainFrame(), GetFrameBarSplitter(), 1, 0);
    PostFrameBarRefresh();
}

void CVexaloomApp::OnUpdateViewTimeline(CCmdUI* ui)
{
    CPaneSplitterWnd* splitter = GetFrameBarSplitter();
    ui->Enable(splitter && m_nEditorMode != kBrowserMode && IsLowerPaneShown());
    ui->SetCheck(splitter && !splitter->IsHidden(1));
}

void CVexaloomApp::OnViewFrameEditor()
{
    ToggleFrameBarPart(GetMainFrame(), GetFrameBarSplitter(), 0, 1);
    PostFrameBarRefresh();
}

void CVexaloomApp::OnUpdateViewFrameEditor(CCmdUI* ui)
{
    CPaneSplitterWnd* splitter = GetFrameBarSplitter();
    ui->Enable(splitter && m_nEditorMode != kBrowserMode && IsLowerPaneShown());
    ui->SetCheck(splitter && !splitter->IsHidden(0));
}

void CVexaloomApp::OnToggleFrameTimeline()
{
    // The frame bar's own toggle between its two parts.
    if (m_pFrameBar && m_pFrameBar->GetSafeHwnd()) m_pFrameBar->SendMessage(WM_COMMAND, ID_TOGGLE_FRAME_TIMELINE, 0);
}

void CVexaloomApp::OnUpdateToggleFrameTimeline(CCmdUI* ui)
{
    CPaneSplitterWnd* splitter = GetFrameBarSplitter();
    ui->Enable(splitter && m_nEditorMode != kBrowserMode && IsLowerPaneShown() &&
               (splitter->IsHidden(0) || splitter->IsHidden(1)));
}

void CVexaloomApp::OnViewToolWindow() { ShowToolBar(!IsToolBarVisible()); }

void CVexaloomApp::OnUpdateViewToolWindow(CCmdUI* ui)
{
    ui->Enable(m_nEditorMode == kEditMode && m_wndToolBar != nullptr);
    ui->SetCheck(IsToolBarVisible());
}

void CVexaloomApp::OnViewCanvas() { ToggleWindowVisible(m_pCanvas); }
void CVexaloomApp::OnUpdateViewCanvas(CCmdUI* ui)
{
    ui->Enable(m_pCanvas != nullptr);
    UpdateVisibleCheck(m_pCanvas, ui);
}

void CVexaloomApp::OnViewColorTexture() { ToggleWindowVisible(m_pColorTextureWnd); }
void CVexaloomApp::OnUpdateViewColorTexture(CCmdUI* ui)
{
    ui->Enable(m_pColorTextureWnd != nullptr && m_nEditorMode == kEditMode);
    UpdateVisibleCheck(m_pColorTextureWnd, ui);
}

void CVexaloomApp::OnViewBrushStyle() { ToggleWindowVisible(m_pBrushStyleWnd); }
void CVexaloomApp::OnUpdateViewBrushStyle(CCmdUI* ui) { ui->Enable(m_pBrushStyleWnd != nullptr); }

void CVexaloomApp::OnViewNavigator() { ToggleWindowVisible(m_pNavigator); }
void CVexaloomApp::OnUpdateViewNavigator(CCmdUI* ui)
{
    ui->Enable(m_pNavigator != nullptr);
    UpdateVisibleCheck(m_pNavigator, ui);
}

void CVexaloomApp::OnViewPaletteEdit()
{
    // The palette edit window belongs to the preview window, which shows it on this command.
    if (m_pPreviewWnd && m_pPreviewWnd->GetSafeHwnd()) m_pPreviewWnd->SendMessage(WM_COMMAND, ID_VIEW_PALETTE_EDIT, 0);
}

void CVexaloomApp::OnUpdateViewPaletteEdit(CCmdUI* ui) { ui->Enable(m_pPreviewWnd != nullptr); }

void CVexaloomApp::OnViewRuler()
{
    if (m_pRulerSplitter) m_pRulerSplitter->ShowRulers(!m_pRulerSplitter->AreRulersShown(), 1);
}

void CVexaloomApp::OnUpdateViewRuler(CCmdUI* ui)
{
    ui->Enable(m_pRulerSplitter != nullptr);
    ui->SetCheck(m_pRulerSplitter && m_pRulerSplitter->AreRulersShown());
}

void CVexaloomApp::OnLoadDefaultLayout()
{
    CMainFrame* frame = GetMainFrame();
    if (!frame) return;
    if (!frame->IsSecondPaneShown()) frame->ToggleSecondPane();
    ShowToolBar(TRUE);
    // The shipped layout is read from a private copy: the tool bar width goes into the copy, and
    // the shipped file stays exactly as it was installed.
    namespace fs = std::filesystem;
    const fs::path copy = fs::path(GetUserFolder()) / "VLMDefault.tmp.ini";
    std::error_code ec;
    fs::create_directories(copy.parent_path(), ec);
    fs::copy_file(DefaultLayoutPath(), copy, fs::copy_options::overwrite_existing, ec);
    if (ec) fs::remove(copy, ec); // no shipped layout: the defaults of each part apply
    {
        CProfile defaults(copy.string());
        WriteToolBarWidth(defaults);
        frame->ResetSplitterLayout(&defaults);
    }
    SetProfilePath(copy.string());
    frame->LoadBarState(m_pszAppName);
    frame->LoadBarState(m_pszAppName);
    SetProfilePath(ProfilePath());
    fs::remove(copy, ec);
    frame->RecalcLayout();
    frame->RelayoutEditor();
    frame->SetTimer(kLayoutRefreshTimer, 500);
}

namespace {

// The About box names the version the splash picture shows.
class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetDlgItemText(IDC_ABOUT_VERSION, std::string("Vexaloom Version ") + kProgramVersionText);
        return TRUE;
    }
};

}  // namespace

void CVexaloomApp::OnAppAbout()
{
    CAboutDlg about(m_pMainWnd);
    about.DoModal();
}

void CVexaloomApp::OnUpdateFileMruFile(CCmdUI* ui)
{
    CRecentFileList* list = GetRecentFileList();
    ui->Enable(list && static_cast<int>(ui->m_nID - ID_FILE_MRU_FILE1) < list->GetCount());
}

void CVexaloomApp::OnFileMruFile(UINT id)
{
    CRecentFileList* list = GetRecentFileList();
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    if (!list || index < 0 || index >= list->GetCount()) return;
    const std::string path = (*list)[index];
    OpenReplacingProject(ReplacingRoad::RecentFile, path);
}
