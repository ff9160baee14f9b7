#include "shell/MainFrm.h"
#include "shell/ScreenRecording.h"

#include "formfx/FormEffectRegistry.h"
#include "geometry/StatusProgress.h"
#include "geometry/StatusText.h"
#include "panels/AttributePanel.h"
#include "panels/AudioDlg.h"
#include "panels/EffectPage.h"
#include "panels/ExePackageDlg.h"
#include "panels/PredefKeyFramesDlg.h"
#include "gif/LoadImageAsBitmap.h"
#include "imagefx/ImageEffectRegistry.h"
#include "media/ImageFileWatcher.h"
#include "model/StepFreeEdit.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "model/SceneObserver.h"
#include "paint/PainterFilter.h"
#include "paint/PainterFilterList.h"
#include "platform/Bitmap.h"
#include "platform/CmdUI.h"
#include "platform/DataFile.h"
#include "platform/Dialog.h"
#include "platform/WorkArea.h"
#include "platform/DocTemplate.h"
#include "platform/Menu.h"
#include "platform/Profile.h"
#include "platform/WinApp.h"
#include "shell/AnimationWizard.h"
#include "shell/AppCommands.h"
#include "panels/PaneSplitterWnd.h"
#include "shell/SceneWnd.h"
#include "shell/ShellServices.h"
#include "shell/SkarvelDoc.h"
#include "shell/SkarvelView.h"
#include "panels/SpliteView.h"
#include "shell/SplashWnd.h"
#include "shell/VexaloomApp.h"
#include "tools/ToolManager.h"

#include <algorithm>
#include <filesystem>

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {

constexpr int kFileMenu = 0;
constexpr int kPaintFilterMenu = 3;
constexpr int kEffectMenu = 4;
// The effect menus' command ranges: item i of a registry's list is first id + i.
constexpr int kFormEffectFirstId = 31000;
constexpr int kFormEffectLastId = 31100;
constexpr int kImageEffectFirstId = 32000;
constexpr int kImageEffectLastId = 32100;
constexpr int kImageEffectSubmenu = 6;
constexpr UINT kPlaceholder = 32854;

const UINT kFileWatchNotify = GetFileWatchNotifyMessage();
const UINT kRecordStop = CScreenRecording::RecordStopMessage();

void RemovePlaceholder(CMenu* menu)
{
    if (menu && menu->GetMenuItemCount() > 0 && menu->GetMenuItemID(0) == kPlaceholder) menu->RemoveMenu(0, MF_BYPOSITION);
}

// The effects sorted by type id, each placed by its category: 0 into `base` itself, 1 to 3
// into the submenus at positions 2 to 4 of `base`, others nowhere.
template <class Registry>
void AppendEffects(Registry& registry, int firstId, CMenu* base)
{
    registry.SetFirstCommandId(firstId);
    if (!base) return;
    for (const auto& entry : registry.List()) {
        const int category = entry.info->category;
        CMenu* target = nullptr;
        if (category == 0) target = base;
        else if (category >= 1 && category <= 3) target = base->GetSubMenu(category + 1);
        if (target) target->AppendMenu(MF_STRING, static_cast<UINT>(entry.commandId), entry.info->name);
    }
}

} // namespace

UINT GetFileWatchNotifyMessage()
{
    static const UINT message = RegisterWindowMessage("FileWatchNotify");
    return message;
}

void FillRegistryMenus(CMenu& menuBar)
{
    if (CMenu* paintFilter = menuBar.GetSubMenu(kPaintFilterMenu)) GetPainterFilterList().FillMenu(paintFilter);
    CMenu* effect = menuBar.GetSubMenu(kEffectMenu);
    if (effect) {
        for (int position : {2, 3, 4, kImageEffectSubmenu}) RemovePlaceholder(effect->GetSubMenu(position));
    }
    AppendEffects(CFormEffectRegistry::Instance(), kFormEffectFirstId, effect);
    AppendEffects(CImageEffectRegistry::Instance(), kImageEffectFirstId, effect ? effect->GetSubMenu(kImageEffectSubmenu) : nullptr);
}

// ---- player callback ------------------------------------------------------------------------

// Playback goes on while the frame plays; clearing playing (Stop, Close) answers no.
BOOL CPlayerCallback::MayContinue() { return m_frame ? !m_frame->IsNotPlaying() : FALSE; }

int CPlayerCallback::CallUser(int value)
{
    if (!m_function) return 0;
    m_function(m_userData, value);
    return 1;
}

// ---- main frame ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateNotPlaying)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateNotPlaying)
    ON_COMMAND(ID_SYSTEM_TOOLBAR, OnSystemToolBar)
    ON_COMMAND(ID_RECORD_DYNAMIC_KEYS, OnRecordDynamicKeys)
    ON_UPDATE_COMMAND_UI(ID_RECORD_DYNAMIC_KEYS, OnUpdateRecordDynamicKeys)
    ON_UPDATE_COMMAND_UI(ID_SYSTEM_TOOLBAR, OnUpdateSystemToolBar)
    ON_COMMAND_RANGE(CPainterFilterList::kFirstId, CPainterFilterList::kLastId, OnPainterFilter)
    ON_UPDATE_COMMAND_UI_RANGE(CPainterFilterList::kFirstId, CPainterFilterList::kLastId, OnUpdatePainterFilter)
    ON_COMMAND_RANGE(kFormEffectFirstId, kFormEffectLastId, OnFormEffect)
    ON_UPDATE_COMMAND_UI_RANGE(kFormEffectFirstId, kFormEffectLastId, OnUpdateFormEffect)
    ON_COMMAND_RANGE(kImageEffectFirstId, kImageEffectLastId, OnImageEffect)
    ON_UPDATE_COMMAND_UI_RANGE(kImageEffectFirstId, kImageEffectLastId, OnUpdateImageEffect)
    ON_COMMAND(ID_STOP, OnStop)
    ON_COMMAND(kExportPackageCommand, OnExportPackage)
    ON_COMMAND(ID_ANIMATION_WIZARD, OnAnimationWizard)
    ON_COMMAND(ID_KEY_FRAME_EFFECT, OnKeyFrameEffect)
    ON_REGISTERED_MESSAGE(kFileWatchNotify, OnFileWatchNotify)
    ON_MESSAGE(WM_INITMENUPOPUP, OnMenuPopup)
    ON_COMMAND_RANGE(ID_RETURN_MAIN_APP, ID_SELECT_CAPTURE_SOURCE, OnRecordCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_RETURN_MAIN_APP, ID_SELECT_CAPTURE_SOURCE, OnUpdateRecordCommand)
    ON_MESSAGE(kRecordTrayMessage, OnRecordTrayNotify)
    ON_REGISTERED_MESSAGE(kRecordStop, OnRecordStop)
END_MESSAGE_MAP()

void CMainFrame::OnExportPackage()
{
    ExportAnimationPackage(this);
}

void CMainFrame::OnAnimationWizard()
{
    // The wizard replaces the project: playback stops first.
    SendMessage(WM_COMMAND, ID_STOP, 0);
    RunAnimationWizard(this);
}

void CMainFrame::OnKeyFrameEffect()
{
    SendMessage(WM_COMMAND, ID_STOP, 0);
    RunPredefKeyFramesOnCurrentObject(this);
}

void CMainFrame::OnRecordDynamicKeys() { SetDynamicRecord(IsDynamicRecord() ? 0 : 1); }

// The menu item and the editor toolbar's check box show whether drags are being recorded.
void CMainFrame::OnUpdateRecordDynamicKeys(CCmdUI* ui) { ui->SetCheck(IsDynamicRecord() ? 1 : 0); }

CMainFrame::CMainFrame() : m_pCallback(std::make_unique<CPlayerCallback>(this)) {}

CMainFrame::~CMainFrame()
{
    if (CVexaloomApp* app = GetVexaloomApp(); app && app->GetEditorMode() == kPreviewMode && app->GetPreviewWindow()) {
        // The preview window stops its own playback when it goes.
    } else {
        StopPreview();
    }
    if (m_pPlayer) {
        m_pPlayer->Stop();
        m_pPlayer.reset();
    }
    m_pCallback.reset();
    m_pSplitter.reset(); // saves its pane sizes and hidden pane
}

BOOL CMainFrame::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    if (!CFrameWnd::LoadFrame(resourceId, style, parent, context)) return FALSE;
    BuildMenus();
    return TRUE;
}

void CMainFrame::BuildMenus()
{
    CMenu* bar = GetMenu();
    if (!bar) return;
    FillRegistryMenus(*bar);
    if (CMenu* file = bar->GetSubMenu(kFileMenu)) UpdateRecentFileMenu(file);
    DrawMenuBar();
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!m_wndStatusBar.CreateBar(this)) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    SetWindowText(AfxGetAppName());
    // The window starts with the splash picture's size, centred; "SK Rect" replaces it later.
    int width = 0, height = 0;
    if (HBITMAP splash = LoadImageAsBitmap(GetSplashPicturePath())) {
        BITMAP info{};
        GetObject(splash, sizeof(info), &info);
        width = info.bmWidth;
        height = info.bmHeight;
        DeleteObject(splash);
    }
    // A picture the size of a splash makes a cramped editor: the first start gets room to work.
    width = std::max(width, 1000);
    height = std::max(height, 700);
    width = std::min(width, std::max(GetSystemMetrics(SM_CXSCREEN), 640));
    height = std::min(height, std::max(GetSystemMetrics(SM_CYSCREEN), 480));
    MoveWindow(0, 0, width, height, FALSE);
    CenterWindow();
    return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    m_pSplitter = std::make_unique<CPaneSplitterWnd>(0);
    if (!m_pSplitter->CreateSplitter(this, nullptr, nullptr, context, 0, AFX_IDW_PANE_FIRST)) return FALSE;
    if (m_pSplitter->AddView(0, RUNTIME_CLASS(CSkarvelView), context) < 0) return FALSE;
    if (m_pSplitter->AddView(1, RUNTIME_CLASS(CSpliteView), context) < 0) return FALSE;
    m_pSplitter->LoadState(FALSE);
    if (CSkarvelView* view = GetEditorView()) SetActiveView(view, FALSE);
    RecalcLayout();
    return TRUE;
}

CSkarvelView* CMainFrame::GetEditorView() const
{
    return m_pSplitter ? dynamic_cast<CSkarvelView*>(m_pSplitter->GetView(0, 0)) : nullptr;
}

namespace {

// `rect` moved, and cut down where it is larger, so that it lies inside `area`.
RECT FitRectToArea(const RECT& rect, const RECT& area)
{
    // A rectangle kept from a larger screen (or a damaged record) still leaves the whole window,
    // its status bar included, on this one.
    const LONG areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    if (areaWidth <= 0 || areaHeight <= 0) return rect;
    const LONG width = std::min(rect.right - rect.left, areaWidth);
    const LONG height = std::min(rect.bottom - rect.top, areaHeight);
    const LONG left = std::clamp(rect.left, area.left, area.right - width);
    const LONG top = std::clamp(rect.top, area.top, area.bottom - height);
    return RECT{left, top, left + width, top + height};
}

}  // namespace

void CMainFrame::RestoreWindowRect()
{
    std::vector<BYTE> data;
    // Four little-endian 32-bit values: left, top, right, bottom. Anything else is not ours.
    if (!LoadDataFile("SK Rect", data) || data.size() != 16) return;
    auto at = [&](size_t i) {
        return static_cast<LONG>(static_cast<std::uint32_t>(data[i]) | static_cast<std::uint32_t>(data[i + 1]) << 8 |
                                 static_cast<std::uint32_t>(data[i + 2]) << 16 |
                                 static_cast<std::uint32_t>(data[i + 3]) << 24);
    };
    const RECT rc = FitRectToArea(RECT{at(0), at(4), at(8), at(12)}, GetWorkArea());
    const LONG width = rc.right - rc.left;
    const LONG height = rc.bottom - rc.top;
    if (width <= 0 || height <= 0) return;
    // The record holds the outer rectangle, borders included, and so does SetWindowPos: the
    // window layer keeps it so once a window manager has put its frame around the window.
    SetWindowPos(nullptr, rc.left, rc.top, width, height, SWP_NOZORDER | SWP_HIDEWINDOW);
}

void CMainFrame::OnClose()
{
    {
        CSingleLock lock(&m_playLock, true);
        m_bPlaying = FALSE;
    }
    // A loop may still run further down the stack: a play a dialog started (Load Sample's Play)
    // goes on after that dialog closed and leaves the menu bar to the user, and that dialog's
    // DoModal has not returned. The window and the scene those loops play and return to must
    // outlive them: the play stops (it sees the flag above), and the close is tried again once
    // every such loop has returned.
    if ((m_pPlayer && m_pPlayer->IsRunning()) || CDialog::ModalLoopsRunning() > 0) {
        SetTimer(kDeferredCloseTimer, 50, nullptr);
        return;
    }
    CFrameWnd::OnClose();
}

CScreenRecording& CMainFrame::GetScreenRecording()
{
    if (!m_pRecording) m_pRecording = std::make_unique<CScreenRecording>(this);
    return *m_pRecording;
}

void CMainFrame::OnRecordCommand(UINT id)
{
    CScreenRecording& r = GetScreenRecording();
    switch (id) {
    case ID_RETURN_MAIN_APP: r.OnReturnMain(); break;
    case ID_START_CAPTURE: r.OnStartCapture(); break;
    case ID_STOP_CAPTURE: r.OnStopCapture(); break;
    case ID_SELECT_CAPTURE_SOURCE: r.OnSelectSource(); break;
    default: break;
    }
}

void CMainFrame::OnUpdateRecordCommand(CCmdUI* ui)
{
    GetScreenRecording().OnUpdateCommand(ui);
}

LRESULT CMainFrame::OnRecordTrayNotify(WPARAM wParam, LPARAM lParam)
{
    GetScreenRecording().OnTrayNotify(wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnRecordStop(WPARAM, LPARAM)
{
    GetScreenRecording().OnRecordStop();
    return 0;
}

void CMainFrame::OnDestroy()
{
    // What the windows save of themselves as they go (the bars, the panes, the panels) is one
    // write of the profile.
    const CProfileBatch batch(GetAppProfile());
    // The recording ends with the window: its thread, the F9 grab and the icon go with it.
    m_pRecording.reset();
    {
        CSingleLock lock(&m_playLock, true);
        m_bPlaying = FALSE;
    }
    // The rectangle and the bar layout are read while the window still has them.
    CRect rc;
    GetWindowRect(&rc);
    SaveBarState(AfxGetAppName());
    CFrameWnd::OnDestroy();
    StopFileWatch();
    if (CVexaloomApp* app = GetVexaloomApp()) app->DeletePanels();
    DestroyScene();
    BYTE bytes[16];
    const LONG values[4] = {rc.left, rc.top, rc.right, rc.bottom};
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<BYTE>(static_cast<std::uint32_t>(values[i]) >> (8 * b));
    SaveDataFile("SK Rect", bytes, 16);
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id == kDeferredCloseTimer) {
        KillTimer(kDeferredCloseTimer);
        PostMessage(WM_CLOSE);
        return;
    }
    if (id == kLayoutRefreshTimer) {
        if (CVexaloomApp* app = GetVexaloomApp(); app && app->GetCanvas()) app->GetCanvas()->Redraw();
        KillTimer(kLayoutRefreshTimer);
    }
    Default();
}

void CMainFrame::ToggleSecondPane()
{
    if (m_pSplitter) m_pSplitter->ToggleHidden(1);
}

BOOL CMainFrame::IsSecondPaneShown() const { return m_pSplitter && !m_pSplitter->IsHidden(1); }

CToolBar* CMainFrame::GetEditorToolBar() const
{
    CSkarvelView* view = GetEditorView();
    return view && view->GetToolBar().GetSafeHwnd() ? &view->GetToolBar() : nullptr;
}

void CMainFrame::EnableEditorToolBar(BOOL enable)
{
    if (CToolBar* bar = GetEditorToolBar()) bar->EnableWindow(enable);
}

void CMainFrame::RelayoutEditor()
{
    if (CSkarvelView* view = GetEditorView()) view->LayoutChildren();
    if (m_pSplitter) m_pSplitter->RecalcLayout();
}

void CMainFrame::ResetSplitterLayout(const CProfile* from)
{
    if (!m_pSplitter) return;
    m_pSplitter->LoadState(FALSE, from);
    m_pSplitter->RedrawWindow();
    CVexaloomApp* app = GetVexaloomApp();
    if (CPaneSplitterWnd* frameBarSplitter = app ? app->GetFrameBarSplitter() : nullptr) {
        if (frameBarSplitter->IsHidden(1)) frameBarSplitter->ToggleHidden(1);
        if (frameBarSplitter->IsHidden(0)) frameBarSplitter->ToggleHidden(0);
        frameBarSplitter->LoadState(TRUE, from);
        frameBarSplitter->RedrawWindow();
    }
}

void CMainFrame::PlayPreview(const std::string& soundPath, CAudioDlg* recorder)
{
    // A Play that arrives through the running player's own message pump leaves it playing.
    if (m_pPlayer && m_pPlayer->IsRunning()) return;
    CScene& scene = GetScene();
    m_nStartFrame = scene.GetCurFrame();
    if (m_pPlayer) {
        m_pPlayer->Stop();
        m_pPlayer.reset();
    }
    // A recording goes into the sound file: the player times the frames by the recorder and
    // plays nothing. A recording that cannot start has told the user why; nothing plays then,
    // and the editor stays as it is.
    CPlayerRecorder* recording = nullptr;
    if (recorder) {
        if (!recorder->StartRecording()) return;
        recording = recorder->GetPlayerRecorder();
    }
    CVexaloomApp* app = GetVexaloomApp();
    if (app) app->EnablePanels(FALSE);
    if (const auto& render = GetShellServices().renderStaleFrames) render();
    {
        CSingleLock lock(&m_playLock, true);
        m_bPlaying = TRUE;
    }
    const std::string played = recording ? std::string() : soundPath;
    if (const auto& start = GetShellServices().startPlayer) m_pPlayer = start(this, played, recording);
    if (!m_pPlayer) {
        // Nothing plays: leave the editor as it was.
        {
            CSingleLock lock(&m_playLock, true);
            m_bPlaying = FALSE;
        }
        if (app) app->EnablePanels(TRUE);
        return;
    }
    m_pPlayer->Run();
}

void CMainFrame::FinishPlayback()
{
    CScene& scene = GetScene();
    scene.SetCurrentFrame(m_nStartFrame, 1);
    scene.UpdateAllViews(nullptr, ChangeKind::All);
    if (CVexaloomApp* app = GetVexaloomApp()) app->EnablePanels(TRUE);
    m_bPlaying = FALSE;
    EnableEditorToolBar(TRUE);
}

void CMainFrame::StopPreview()
{
    if (!m_pPlayer) return;
    CSingleLock lock(&m_playLock, true);
    if (!m_bPlaying) return;
    FinishPlayback();
}

BOOL CMainFrame::IsNotPlaying()
{
    CSingleLock lock(&m_playLock, true);
    return !m_bPlaying;
}

BOOL CMainFrame::IsPlaying() { return !IsNotPlaying(); }

BOOL CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == kPlaybackNotify) {
        const auto* action = reinterpret_cast<const NMSCENEACTION*>(lParam);
        CSingleLock lock(&m_playLock, true);
        CVexaloomApp* app = GetVexaloomApp();
        CWnd* preview = app ? app->GetPreviewWindow() : nullptr;
        switch (action->value1) {
        case 1:
        case 2:
        case 3:
        case 4:
            // The frame bar's navigation buttons step the preview window of Preview mode.
            if (preview) {
                // First, last, next and previous frame, as the playback keys send them.
                static const UINT kNavigation[] = {482, 483, 485, 487};
                preview->SendMessage(WM_COMMAND, kNavigation[action->value1 - 1], 0);
            }
            m_bPlaying = FALSE;
            break;
        case 5:
            m_bPlaying = TRUE;
            EnableEditorToolBar(FALSE);
            break;
        case 6:
            if (m_bPlaying) FinishPlayback();
            break;
        default:
            break;
        }
    }
    return CFrameWnd::OnNotify(wParam, lParam, result);
}

void CMainFrame::OnFileSave()
{
    CView* previous = GetActiveView();
    CSkarvelDoc::ActivateFirstView();
    if (CSkarvelDoc* doc = GetSkarvelDoc()) doc->DoSave(FALSE);
    if (previous) SetActiveView(previous, TRUE);
}

void CMainFrame::OnFileSaveAs()
{
    CView* previous = GetActiveView();
    CSkarvelDoc::ActivateFirstView();
    if (CSkarvelDoc* doc = GetSkarvelDoc()) doc->DoSave(TRUE);
    if (previous) SetActiveView(previous, TRUE);
}

void CMainFrame::OnUpdateNotPlaying(CCmdUI* ui) { ui->Enable(IsNotPlaying()); }

void CMainFrame::OnSystemToolBar()
{
    if (CSkarvelView* view = GetEditorView(); view && view->GetToolBar().GetSafeHwnd()) {
        CToolBar& bar = view->GetToolBar();
        bar.ShowWindow(bar.IsWindowVisible() ? SW_HIDE : SW_SHOW);
    }
    RelayoutEditor();
}

void CMainFrame::OnUpdateSystemToolBar(CCmdUI* ui)
{
    CSkarvelView* view = GetEditorView();
    const bool made = view && view->GetToolBar().GetSafeHwnd();
    // The toolbar shows and hides with the editor view: while the print preview stands in the
    // view's place, showing or hiding it would change nothing the user can see.
    ui->Enable(made && view->IsWindowVisible());
    ui->SetCheck(made && view->GetToolBar().IsWindowVisible() ? 1 : 0);
}

void CMainFrame::OnPainterFilter(UINT id) { GetPainterFilterList().RunCommand(id); }

namespace {

// The commands that leave the project alone: window and view switches, zoom and help. A filter
// dialog's preview stands in the painter's pixels and its end puts them back, so while one is
// open nothing else may change the objects, the frames, the selection or the undo history.
bool UsableBesideFilterDialog(UINT id)
{
    static constexpr UINT kUsable[] = {ID_VIEW_COLOR_TEXTURE, ID_VIEW_BRUSH_STYLE, ID_VIEW_TOOL_WINDOW, ID_VIEW_CANVAS,
                                       ID_VIEW_NAVIGATOR, ID_VIEW_PALETTE_EDIT, ID_VIEW_RULER, ID_VIEW_TIMELINE,
                                       ID_VIEW_FRAME_EDITOR, ID_TOGGLE_FRAME_TIMELINE, ID_VIEW_TOOLBAR,
                                       ID_VIEW_STATUS_BAR, ID_SYSTEM_TOOLBAR, ID_CANVAS_ACTUAL_SIZE,
                                       ID_CANVAS_FULL_WINDOW, ID_VOLUME_CONTROL, ID_SOUND_SETTINGS, ID_HELP_FILE,
                                       ID_HELP_ABOUT, ID_HELP};
    // The status bar's indicators ask too; they are not commands.
    constexpr UINT kIndicatorFirst = 0xE700, kIndicatorLast = 0xE7FF;
    return (id >= kIndicatorFirst && id <= kIndicatorLast) || std::find(std::begin(kUsable), std::end(kUsable), id) != std::end(kUsable);
}

}  // namespace

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // Asked before every menu item is drawn and before every command runs (menu or key).
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && pExtra && IsPainterFilterDialogOpen() && !UsableBesideFilterDialog(nID)) {
        static_cast<CCmdUI*>(pExtra)->Enable(FALSE);
        return TRUE;
    }
    // A finished job's text ("Export GIF finished") stays until the next command, which starts
    // from the idle text; what the command itself says stays in turn.
    if (nCode == static_cast<int>(CN_COMMAND) && !pHandlerInfo) ShowIdleStatusText();
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainFrame::SetMessageText(const std::string& text) { SetStatusText(text); }

void CMainFrame::OnUpdatePainterFilter(CCmdUI* ui) { ui->Enable(GetSelectedPainter() != nullptr); }

void CMainFrame::OnFormEffect(UINT id)
{
    if (CAttributePanel* panel = GetAttributePanel()) panel->SelectFormEffect(static_cast<int>(id) - kFormEffectFirstId);
}

void CMainFrame::OnUpdateFormEffect(CCmdUI* ui)
{
    CAttributePanel* panel = GetAttributePanel();
    if (!panel) return;
    ui->Enable(EffectCanBeChosenNow());
    ui->SetCheck(static_cast<int>(ui->m_nID) - kFormEffectFirstId == panel->GetFormEffectIndex() ? 1 : 0);
}

void CMainFrame::OnImageEffect(UINT id)
{
    if (CAttributePanel* panel = GetAttributePanel()) panel->SelectImageEffect(static_cast<int>(id) - kImageEffectFirstId);
}

void CMainFrame::OnUpdateImageEffect(CCmdUI* ui)
{
    CAttributePanel* panel = GetAttributePanel();
    if (!panel) return;
    ui->Enable(EffectCanBeChosenNow());
    ui->SetCheck(static_cast<int>(ui->m_nID) - kImageEffectFirstId == panel->GetImageEffectIndex() ? 1 : 0);
}

void CMainFrame::OnStop()
{
    CVexaloomApp* app = GetVexaloomApp();
    if (app && app->GetEditorMode() == kPreviewMode && app->GetPreviewWindow())
        app->GetPreviewWindow()->SendMessage(WM_COMMAND, ID_STOP, 0);
    StopPreview();
}

void CMainFrame::ReloadChangedFile(const std::string& path)
{
    CScene* scene = FindScene();
    if (!scene) return;
    const CShellServices& services = GetShellServices();
    for (int i = 0; i < scene->GetObjectCount(); ++i) {
        CGraphObj* object = scene->GetObjectAt(i);
        bool uses = false;
        // Paths are compared as given: on this system two spellings are two files.
        if (object->GetTypeName() == "Image") uses = services.imageFileName && services.imageFileName(object) == path;
        else uses = services.decorationsUseImageFile && services.decorationsUseImageFile(object, path);
        if (!uses) continue;
        if (services.invalidateObject) services.invalidateObject(object);
        ChangedWithoutStep(*scene, StepFreeEdit::PictureFile, object, nullptr, ChangeKind::Objects);
        if (CSkarvelDoc* doc = GetSkarvelDoc()) doc->SetModifiedFlag(TRUE);
    }
}

LRESULT CMainFrame::OnFileWatchNotify(WPARAM, LPARAM lParam)
{
    const std::string path = GetFileWatchPath(lParam);
    if (!path.empty()) ReloadChangedFile(path);
    return 0;
}

void CMainFrame::UpdateRecentFileMenu(CMenu* popup)
{
    // The recent files take the place between the two separators around the first entry.
    CWinApp* app = AfxGetApp();
    CRecentFileList* list = app ? app->GetRecentFileList() : nullptr;
    int first = -1;
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        const UINT id = popup->GetMenuItemID(i);
        if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE16) {
            first = i;
            break;
        }
    }
    if (first < 0) return;
    while (first < popup->GetMenuItemCount()) {
        const UINT id = popup->GetMenuItemID(first);
        if (id < ID_FILE_MRU_FILE1 || id > ID_FILE_MRU_FILE16) break;
        popup->RemoveMenu(static_cast<UINT>(first), MF_BYPOSITION);
    }
    const int count = list ? list->GetCount() : 0;
    if (count == 0) {
        popup->InsertMenu(static_cast<UINT>(first), MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, "Recent File");
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::string text = "&" + std::to_string(i + 1) + " " + (*list)[i];
        popup->InsertMenu(static_cast<UINT>(first + i), MF_BYPOSITION | MF_STRING, ID_FILE_MRU_FILE1 + static_cast<UINT>(i),
                          text);
    }
}

LRESULT CMainFrame::OnMenuPopup(WPARAM wParam, LPARAM lParam)
{
    CMenu* popup = CMenu::FromHandle(reinterpret_cast<HMENU>(wParam));
    CMenu* bar = GetMenu();
    if (popup && bar && bar->GetSubMenu(kFileMenu) == popup) UpdateRecentFileMenu(popup);
    return CFrameWnd::OnInitMenuPopup(wParam, lParam);
}
