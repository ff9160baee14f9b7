/*
 * Turns toolbar commands, keys and field edits into operations on the scene and the thumbnail
 * strip, then brings the bar's own controls back in line with the result. Frame and navigation
 * commands go through the strip, while delays and colour counts go through the frame-info helpers
 * with UpdateData as their callback. OnSceneChanged is the common refresh, run by the observer and
 * also called directly by handlers. Whether something plays is not kept in a field: the disabled
 * style of the Play button is the state. PlayPreviewToEnd holds its caller until the animation
 * ends, and messages handled meanwhile can reach OnStop.
 */
#include "panels/FrameBar.h"

#include "geometry/IdleRender.h"
#include "gif/ImageFileDlg.h"
#include "gif/ModemPreviewDlg.h"
#include "media/ImageFile.h"
#include "media/LoadPartDlg.h"
#include "model/Comandmanger.h"
#include "model/Frame.h"
#include "model/FrameInfoEdit.h"
#include "model/FrameInfosComand.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/AttributePanel.h"
#include "panels/AudioDlg.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "panels/EditorHost.h"
#include "panels/FrameStrip.h"
#include "panels/PaneSplitterWnd.h"
#include "panels/SameColorCountDlg.h"
#include "panels/SameDelayDlg.h"
#include "panels/SpliteView.h"
#include "panels/TimeLinePanel.h"
#include "platform/CmdUI.h"
#include "platform/FileDialog.h"
#include "platform/HomeFolder.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/MessageMap.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/WinApp.h"
#include "tools/SelectTool.h"
#include "tools/ToolManager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

namespace {

// One toolbar button: the command it sends, its picture's resource id, and a text used both as the
// button's text and as the answer of FrameBarToolTip.
struct ToolButton {
    UINT command;
    UINT bitmap;
    const char* tip;
};

// The order here is the order on the toolbar, since OnInitDialog passes ids, pictures and texts by
// the same index. The array size has to follow the list: an entry too many does not compile, and
// one too few leaves a zeroed button with a null tip.
constexpr std::array<ToolButton, 17> kButtons{{
    {ID_FRAME_NEW, 110, "New Frame [Ctrl + F]"},
    {ID_FRAME_FROM_IMAGE, 857, "New Frame from Image [Ctrl + I]"},
    {ID_FRAME_MOVE_UP, 1506, "Move Frames Up"},
    {ID_FRAME_MOVE_DOWN, 1507, "Move Frames Down"},
    {ID_FRAME_DUPLICATE, 1115, "Duplicate Selected Frame"},
    {ID_FRAME_DELETE, 844, "Delete Frame"},
    {ID_FRAME_PLAY, 1117, "Play [F5]"},
    {ID_FRAME_RECORD_SOUND, 1501, "Record sound"},
    {ID_FRAME_STOP, 1118, "Stop [F5]"},
    {ID_FRAME_FIRST, 861, "First Frame"},
    {ID_FRAME_PREVIOUS, 1114, "Prvious Frame"},
    {ID_FRAME_NEXT, 1113, "Next Frame"},
    {ID_FRAME_LAST, 865, "Last Frame"},
    {ID_FRAME_LOOP, 1119, "Loop"},
    {ID_FRAME_SAME_COLORS, 1227, "Modify all Frames Same Optimize Color Count"},
    {ID_FRAME_TOGGLE_PANES, 1505, "Toggle Frame Editor Window and Timeline Window"},
    {ID_FRAME_DELAY_MENU, 1116, "Frame Delay Time ( 1/100 second)"},
}};

// The right edge is a minimum that OnInitDialog may raise; the bottom is fixed and is also where
// the splitter begins. The toolbar itself sits 2 pixels down and is 24 high, so it ends exactly at
// 26.
constexpr int kToolBarRight = 365;
constexpr int kToolBarBottom = 26;

struct DelayItem {
    UINT id;
    int delay;
};
// Menu ids and their delays in 1/100 s, so 1584 stands for half a second. The ids have gaps: 1586
// and 1588 lie inside the command range of the message map but have no entry here.
constexpr std::array<DelayItem, 12> kDelays{{{1578, 0},
                                              {1579, 5},
                                              {1580, 10},
                                              {1581, 20},
                                              {1582, 30},
                                              {1583, 40},
                                              {1584, 50},
                                              {1585, 80},
                                              {1587, 100},
                                              {1589, 200},
                                              {1590, 500},
                                              {1591, 1000}}};

// Pairs of label and pattern separated by bars, with a double bar closing the list. Patterns
// within one pair are separated by semicolons.
const char* kImageFilter =
    "All Formats|*.JPG;*.GIF;*.TGA;*.BMP;*.PCX;*.ICO;*.PNG;*.TIF;*.EMF;*.PSD;*.WMF;*.WBMP|JPG(*.JPG)|*.jpg|GIF(*.GIF)|*."
    "gif|BMP(*.BMP)|*.bmp|TGA(*.TGA)|*.tga|PCX(*.PCX)|*.pcx|PNG(*.PNG)|*.png|PSD(*.PSD)|*.psd|WMF(*.WMF)|*.wmf|EMF(*."
    "EMF)|*.emf|TIFF(*.TIF)|*.tif|ICO(*.ICO)|*.ico|WBMP(*.WBMP)|*.wbmp||";

// Null when there is no scene, no frame list, an empty list or a current index outside it, so
// callers need a single check before they touch the frame.
CFrame* CurrentFrame()
{
    CScene* scene = FindScene();
    CFrameList* frames = scene ? scene->GetFrameList() : nullptr;
    if (!frames || frames->GetCount() == 0) return nullptr;
    const int current = frames->GetCurrentIndex();
    return current >= 0 && current < frames->GetCount() ? frames->GetAt(current) : nullptr;
}

// A page object whose window has not been created counts as no page, because callers go on to
// exchange data with its controls or record through it.
CAudioDlg* AudioPage()
{
    CAttributePanel* panel = GetAttributePanel();
    CAudioDlg* page = panel ? panel->GetAudioPage() : nullptr;
    return page && page->GetSafeHwnd() ? page : nullptr;
}

// The application while it has a main window, which plays the preview in Edit mode.
CEditorHost* MainWindowHost()
{
    CEditorHost* host = GetEditorHost();
    return host && host->HasMainFrame() ? host : nullptr;
}

// The preview window while Preview mode shows it.
CModemPreviewDlg* PreviewWindow()
{
    // Outside Preview mode the answer is null even if a preview window exists. PlayPreviewToEnd
    // and OnStop rely on this to choose between the preview window and the main window's player.
    CEditorHost* host = GetEditorHost();
    if (!host || host->GetEditorMode() != kPreviewMode) return nullptr;
    return dynamic_cast<CModemPreviewDlg*>(host->GetPreviewWindow());
}

// Both the point and the window rectangle are in screen coordinates, so a GetCursorPos result can
// be passed unconverted. A missing window contains no point.
bool PointInWindow(CWnd* window, POINT screen)
{
    if (!window || !window->GetSafeHwnd()) return false;
    CRect rc;
    window->GetWindowRect(&rc);
    return rc.PtInRect(screen) != 0;
}

}  // namespace

int DelayOfMenuItem(UINT id)
{
    // Zero is a real delay (id 1578), which is why an unknown id gives -1 and callers test for >=
    // 0.
    for (const DelayItem& item : kDelays)
        if (item.id == id) return item.delay;
    return -1;
}

std::string FrameBarToolTip(UINT id)
{
    for (const ToolButton& b : kButtons)
        if (b.command == id) return b.tip;
    return {};
}

// The host hands out a general window, so the cast also gives null when that window is not a
// CFrameBar.
CFrameBar* GetFrameBar()
{
    CEditorHost* host = GetEditorHost();
    return host ? dynamic_cast<CFrameBar*>(host->GetFrameBar()) : nullptr;
}

BEGIN_MESSAGE_MAP(CFrameBar, CDialog)
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
    ON_COMMAND(ID_FRAME_NEW, OnNewBlankFrame)
    ON_COMMAND(ID_FRAME_NEW_MULTIPLE, OnAddMultipleBlankFrames)
    ON_COMMAND(ID_FRAME_FROM_IMAGE, OnNewFrameFromImage)
    ON_COMMAND(ID_FRAME_MOVE_UP, OnMoveFramesUp)
    ON_COMMAND(ID_FRAME_MOVE_DOWN, OnMoveFramesDown)
    ON_COMMAND(ID_FRAME_DUPLICATE, OnDuplicateFrames)
    ON_COMMAND(ID_FRAME_DELETE, OnRemoveFrames)
    ON_COMMAND(ID_FRAME_PLAY, OnPlay)
    ON_COMMAND(ID_FRAME_RECORD_SOUND, OnRecordSound)
    ON_COMMAND(ID_FRAME_STOP, OnStop)
    ON_COMMAND(ID_FRAME_FIRST, OnFirstFrame)
    ON_COMMAND(ID_FRAME_PREVIOUS, OnPreviousFrame)
    ON_COMMAND(ID_FRAME_NEXT, OnNextFrame)
    ON_COMMAND(ID_FRAME_LAST, OnLastFrame)
    ON_COMMAND(ID_FRAME_LOOP, OnLoop)
    ON_COMMAND(ID_FRAME_SAME_COLORS, OnSameColorCount)
    ON_COMMAND(ID_FRAME_SAME_DELAY, OnSameDelay)
    ON_COMMAND_RANGE(ID_FRAME_DELAY_FIRST, ID_FRAME_DELAY_LAST, OnDelayItem)
    ON_COMMAND(ID_FRAME_DELAY_MENU, OnDelayMenu)
    ON_COMMAND(ID_FRAME_TOGGLE_PANES, OnTogglePaneView)
    ON_COMMAND(ID_FRAME_PLAY_STOP, OnPlayStop)
    ON_COMMAND(ID_EDIT_UNDO, OnUndo)
    ON_COMMAND(ID_EDIT_REDO, OnRedo)
    ON_COMMAND(ID_EDIT_MODE, OnEditMode)
    ON_COMMAND(ID_PREVIEW_MODE, OnPreviewMode)
    ON_COMMAND(ID_BROWSER_MODE, OnBrowserMode)
    ON_CONTROL(CCN_ENDCHANGE, IDC_FRAME_DELAY, OnDelayFieldChanged)
    ON_CONTROL(CCN_ENDCHANGE, IDC_FRAME_COLORS, OnColorFieldChanged)
    ON_MESSAGE(kFrameBarRefresh, OnRefreshMessage)
END_MESSAGE_MAP()

CFrameBar::CFrameBar() : CDialog(IDD_FRAME_BAR), m_observer(*this) {}

// The window goes first, while the panel objects it may still send messages to exist. The timeline
// and strip are deleted before the splitter whose panes host them. Pointers are cleared as each
// object goes, and those never created are null, which delete accepts.
CFrameBar::~CFrameBar()
{
    if (GetSafeHwnd()) DestroyWindow();
    delete m_pTimeLine;
    m_pTimeLine = nullptr;
    delete m_pStrip;
    m_pStrip = nullptr;
    delete m_pSplitter;
    m_pSplitter = nullptr;
}

BOOL CFrameBar::CreateFromTemplate(CWnd* parent)
{
    if (!Create(IDD_FRAME_BAR, parent)) return FALSE;
    SetWindowText("Frame Edit");
    return TRUE;
}

// Builds the bar from the top down: toolbar, splitter, timeline, strip, then the field ranges. The
// closing OnSceneChanged fills the fields and sets the button states, so it has to come after
// everything it reads has been created.
BOOL CFrameBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText("Frame Edit");
    // The toolbar along the top, left of the two fields.
    m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS | CBRS_FLYBY, RECT{}, IDC_FRAME_TOOLBAR);
    m_toolBar.SetOwner(this);
    m_toolBar.SetSizes(CSize(20, 20), CSize(14, 14));
    // The toolbar calls take plain arrays, so the table is split into columns that keep its order.
    std::array<UINT, kButtons.size()> ids{};
    std::array<UINT, kButtons.size()> bitmaps{};
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        ids[i] = kButtons[i].command;
        bitmaps[i] = kButtons[i].bitmap;
    }
    m_toolBar.SetButtons(ids.data(), static_cast<int>(ids.size()));
    m_toolBar.LoadButtonBitmaps(bitmaps.data(), static_cast<int>(bitmaps.size()));
    for (std::size_t i = 0; i < kButtons.size(); ++i) m_toolBar.SetButtonText(static_cast<int>(i), kButtons[i].tip);
    const int loop = m_toolBar.CommandToIndex(ID_FRAME_LOOP);
    // The check box style is set once here. UpdateLoopButton later changes the checked bit alone
    // and leaves this style in place.
    m_toolBar.SetButtonStyle(loop, TBBS_CHECKBOX);
    // The fields start right of the toolbar: at 365, or further when this desktop's buttons
    // need more room than 20 pixels each.
    m_toolBarRight = std::max(kToolBarRight, static_cast<int>(m_toolBar.CalcFixedLayout(FALSE, TRUE).cx));
    m_toolBar.MoveWindow(0, 2, m_toolBarRight, kToolBarBottom - 2);
    UpdateLoopButton();
    // The object colour controls of the template are never shown.
    for (int id : {1069, 1070})
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);

    // Frame editor and timeline side by side.
    m_pSplitter = new CPaneSplitterWnd(0);
    m_pSplitter->SetSection("SplitterWndTime");
    m_pSplitter->CreateSplitter(this, nullptr, nullptr, nullptr, 1, AFX_IDW_PANE_FIRST);
    m_pSplitter->AddView(0, RUNTIME_CLASS(CSpliteView), nullptr);
    m_pSplitter->AddView(1, RUNTIME_CLASS(CSpliteView), nullptr);

    // The timeline panel takes column 1.
    if (auto* timeHost = dynamic_cast<CSpliteView*>(m_pSplitter->GetView(1, 0))) {
        // Ownership passes to m_pTimeLine only if the window could be created. Otherwise the panel
        // is deleted and the pointer stays null, which the later uses check for.
        auto* panel = new CTimeLinePanel;
        if (panel->Create(timeHost)) {
            panel->SetFrameNotifyTarget(this);
            panel->ShowWindow(SW_SHOW);
            timeHost->SetChild(panel);
            m_pTimeLine = panel;
        } else {
            delete panel;
        }
    }

    auto* host = dynamic_cast<CSpliteView*>(m_pSplitter->GetView(0, 0));
    m_pStrip = new CFrameStrip;
    // The strip has an observer of its own, attached to the scene separately from the bar's.
    m_pStrip->GetObserver().Attach(&GetScene());
    // If the left pane is not the expected view, the strip becomes a direct child of the bar, so
    // m_pStrip is set either way.
    m_pStrip->Create("", RECT{0, 0, 100, 100}, host ? static_cast<CWnd*>(host) : this, IDC_FRAME_STRIP);
    m_pStrip->ShowWindow(SW_SHOW);
    m_pStrip->SetOwner(this);
    if (host) host->SetChild(m_pStrip);

    // The saved pane layout is restored once both columns have their contents.
    m_pSplitter->LoadState(TRUE);

    // The ranges are set before OnSceneChanged writes the current frame's values into these
    // fields.
    if (auto* colors = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_FRAME_COLORS))) colors->SetRange(2, 256);
    if (auto* delay = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_FRAME_DELAY))) delay->SetRange(0, 1000);
    // Nothing plays yet: Stop starts disabled.
    EnablePlayButtons(TRUE);
    OnSceneChanged();
    return TRUE;
}

// Gives the splitter all the room below the toolbar, then lines the fields up with the toolbar's
// right edge. The size is clamped at zero, so a bar 20 pixels high yields a splitter of height 0
// and not -6.
void CFrameBar::OnSize(UINT, int cx, int cy)
{
    if (m_pSplitter && m_pSplitter->GetSafeHwnd())
        m_pSplitter->MoveWindow(0, kToolBarBottom, std::max(0, cx), std::max(0, cy - kToolBarBottom));
    CWnd* delay = GetDlgItem(IDC_FRAME_DELAY);
    if (!delay) return;
    CRect rc;
    delay->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The delay field serves as the anchor, and the whole group moves by its distance from the
    // toolbar. If the toolbar ends at 380 and the field starts at 365, all four controls shift by
    // 15. At the next resize the distance is 0 and nothing moves, so the shift does not add up.
    const int dx = m_toolBarRight - rc.left;
    if (dx == 0) return;
    for (UINT id : {IDC_FRAME_DELAY, 528u, 652u, IDC_FRAME_COLORS}) {
        CWnd* control = GetDlgItem(static_cast<int>(id));
        if (!control) continue;
        CRect r;
        control->GetWindowRect(&r);
        ScreenToClient(&r);
        r.OffsetRect(dx, 0);
        control->MoveWindow(r);
    }
}

void CFrameBar::OnShowWindow(BOOL show, UINT)
{
    if (show) m_observer.SetPlacementState(1);
}

void CFrameBar::OnDestroy()
{
    CDialog::OnDestroy();
    m_observer.SavePlacementRect(this);
}

// Works in both directions on the current frame's record. Starting from a copy of the whole record
// keeps its other fields, and a missing control leaves its value as it was. Without a current
// frame nothing is exchanged, so the fields keep what they showed.
void CFrameBar::DoDataExchange(CDataExchange* dx)
{
    CFrame* frame = CurrentFrame();
    if (!frame) return;
    CFrameInfo info = frame->GetInfo();
    int delay = info.delay;
    int colors = info.colorCount;
    if (GetDlgItem(IDC_FRAME_DELAY)) DDX_EditCtrlInt(dx, IDC_FRAME_DELAY, delay);
    if (GetDlgItem(IDC_FRAME_COLORS)) DDX_EditCtrlInt(dx, IDC_FRAME_COLORS, colors);
    info.delay = delay;
    info.colorCount = colors;
    // A changed record marks the frame for re-rendering.
    frame->SetInfo(info);
}

// ---- state ------------------------------------------------------------------------------------

BOOL CFrameBar::IsButtonEnabled(UINT id) const
{
    // An id with no button on the toolbar counts as disabled here, and as unchecked in
    // IsButtonChecked.
    const int index = m_toolBar.CommandToIndex(id);
    return index >= 0 && !(m_toolBar.GetButtonStyle(index) & TBBS_DISABLED);
}

BOOL CFrameBar::IsButtonChecked(UINT id) const
{
    const int index = m_toolBar.CommandToIndex(id);
    return index >= 0 && (m_toolBar.GetButtonStyle(index) & TBBS_CHECKED) != 0;
}

void CFrameBar::EnableButton(UINT id, BOOL enable)
{
    const int index = m_toolBar.CommandToIndex(id);
    if (index < 0) return;
    // The style is read, changed in one bit and written back, so the check box and checked bits of
    // a button survive enabling and disabling.
    const UINT style = m_toolBar.GetButtonStyle(index);
    m_toolBar.SetButtonStyle(index, enable ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED));
}

void CFrameBar::UpdateLoopButton()
{
    const int index = m_toolBar.CommandToIndex(ID_FRAME_LOOP);
    if (index < 0) return;
    // The checked bit is cleared first and set again only if the scene's setting asks for it. The
    // setting is the source and the button merely shows it.
    UINT style = m_toolBar.GetButtonStyle(index) & ~TBBS_CHECKED;
    if (GetScene().GetSystemSet().playLoop) style |= TBBS_CHECKED;
    m_toolBar.SetButtonStyle(index, style);
}

// Brings fields, audio page, strip and buttons in line with the scene. It can be called at any
// time: without a window it returns at once, and without a frame list the button states are left
// alone.
void CFrameBar::OnSceneChanged()
{
    if (!GetSafeHwnd()) return;
    UpdateData(FALSE);
    // The audio page shows the project's sound file.
    if (CAudioDlg* page = AudioPage()) page->UpdateData(FALSE);
    if (m_pStrip) m_pStrip->OnSceneChanged();
    CFrameList* frames = GetScene().GetFrameList();
    if (!frames) return;
    std::vector<int> s;
    frames->GetSelectedIndices(s);
    const int n = frames->GetCount();
    // The first and last entries are taken as the lowest and highest selected index. With 5 frames
    // and 1 and 4 selected, Up is enabled because 1 > 0, and Down is disabled because 4 is already
    // the last index. An empty selection disables both, and the emptiness test must precede
    // front() and back().
    EnableButton(ID_FRAME_MOVE_UP, !s.empty() && s.front() > 0);
    EnableButton(ID_FRAME_MOVE_DOWN, !s.empty() && s.back() < n - 1);
    const int current = frames->GetCurrentIndex();
    EnableButton(ID_FRAME_FIRST, current > 0);
    EnableButton(ID_FRAME_PREVIOUS, current > 0);
    EnableButton(ID_FRAME_LAST, current < n - 1);
    EnableButton(ID_FRAME_NEXT, current < n - 1);
    // The command swaps which pane is hidden, so it is offered only while one of them is.
    EnableButton(ID_FRAME_TOGGLE_PANES, m_pSplitter && (m_pSplitter->IsHidden(0) || m_pSplitter->IsHidden(1)));
    UpdateLoopButton();
}

BOOL CFrameBar::IsPlaying() const { return !IsButtonEnabled(ID_FRAME_PLAY); }

void CFrameBar::EnablePlayButtons(BOOL enable)
{
    EnableButton(ID_FRAME_PLAY, enable);
    EnableButton(ID_FRAME_RECORD_SOUND, enable);
    // Stop has something to stop exactly while Play and Record sound have not.
    EnableButton(ID_FRAME_STOP, !enable);
}

// A plain switch without a count: a call with 0 enables the six buttons however many locking calls
// came before it.
void CFrameBar::LockFrameButtons(int lock)
{
    for (UINT id : {ID_FRAME_NEW, ID_FRAME_FROM_IMAGE, ID_FRAME_DUPLICATE, ID_FRAME_DELETE, ID_FRAME_MOVE_UP, ID_FRAME_MOVE_DOWN})
        EnableButton(id, lock == 0);
}

void CFrameBar::EnableFrameEditWindows(BOOL enable)
{
    if (m_pStrip && m_pStrip->GetSafeHwnd()) m_pStrip->EnableWindow(enable);
    if (m_pTimeLine && m_pTimeLine->GetSafeHwnd()) m_pTimeLine->EnableWindow(enable);
}

// Makes the strip follow the scene's current frame and repaints the timeline. Neither parameter is
// used.
LRESULT CFrameBar::OnRefreshMessage(WPARAM, LPARAM)
{
    if (m_pStrip) m_pStrip->SetCurrentAndShow(GetScene().GetCurFrame());
    if (m_pTimeLine && m_pTimeLine->GetSafeHwnd()) m_pTimeLine->Invalidate(FALSE);
    return 0;
}

BOOL CFrameBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // A frame the strip reports clicked shows in the preview of Preview mode. The toolbar's tips
    // are its buttons' texts (FrameBarToolTip).
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == kSceneActionNotify) {
        // The notification code has to be checked before this cast, since the larger structure
        // behind the header is there only for this code.
        const auto* action = reinterpret_cast<const NMSCENEACTION*>(lParam);
        if (action->value1 == 0)
            if (CModemPreviewDlg* preview = PreviewWindow()) preview->ShowTimelineFrame(action->value2);
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// ---- keys -------------------------------------------------------------------------------------

BOOL CFrameBar::PreTranslateMessage(MSG* msg)
{
    // Whether the keys belong to the fields is decided by where the mouse is, not by the focus.
    // With the pointer over the delay or colour field, arrows, Home, End, Insert and Delete go the
    // normal way and can edit the text.
    POINT cursor{};
    GetCursorPos(&cursor);
    const bool overField = PointInWindow(GetDlgItem(IDC_FRAME_DELAY), cursor) || PointInWindow(GetDlgItem(IDC_FRAME_COLORS), cursor);
    if (!overField && msg->message == WM_KEYDOWN && IsWindowVisible()) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (msg->wParam) {
        case VK_END: OnLastFrame(); return TRUE;
        case VK_HOME: OnFirstFrame(); return TRUE;
        case VK_LEFT:
        case VK_UP: OnPreviousFrame(); return TRUE;
        case VK_RIGHT:
        case VK_DOWN: OnNextFrame(); return TRUE;
        // With Shift held, Insert and Delete are consumed without doing anything to the frames.
        case VK_INSERT:
            if (!shift) OnNewBlankFrame();
            return TRUE;
        case VK_DELETE:
            if (!shift) OnRemoveFrames();
            return TRUE;
        // Other keys pressed in this state skip the base class and are left to normal dispatch.
        default: return FALSE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

// ---- frame commands ---------------------------------------------------------------------------

void CFrameBar::OnNewBlankFrame()
{
    OnStop();
    if (m_pStrip) m_pStrip->InsertFrames(GetScene().GetCurFrame() + 1, 1, 1);
}

void CFrameBar::OnAddMultipleBlankFrames()
{
    // The count comes from the application's own dialog, which calls AddMultipleBlankFrames.
}

void CFrameBar::AddMultipleBlankFrames(int count)
{
    // Playback is stopped even if the count turns out to be zero or negative; only the insertion
    // depends on it.
    OnStop();
    if (m_pStrip && count > 0) m_pStrip->InsertFrames(GetScene().GetCurFrame() + 1, count, 1);
}

void CFrameBar::OnNewFrameFromImage()
{
    OnStop();
    CProfile& profile = GetAppProfile();
    CImageFileDlg dialog(TRUE, "*.tga", nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, kImageFilter, this);
    dialog.ShowLoadPart(true);
    dialog.m_ofn.lpstrTitle = "Image File";
    // The dialog structure keeps just a pointer to this text, so the string has to live until
    // DoModal has returned.
    const std::string folder = profile.GetProfileString("Path", "Image Open", GetHomeFolder());
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK) return;
    if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
    UpdateWindow();
    namespace fs = std::filesystem;
    const std::vector<std::string>& paths = dialog.GetPathNames();
    for (const std::string& path : paths) {
        std::error_code ec;
        const fs::path p(path);
        // A path must name an existing regular file, include a folder and have a known image
        // extension. A bare "a.png" is refused for lack of a folder. The error code overload makes
        // a failing file check return false where the other overload would throw.
        const bool usable = !path.empty() && fs::is_regular_file(p, ec) && !p.parent_path().empty() &&
                            GetImageTypeFromExt(path) != -1;
        if (!usable) {
            char text[1100];
            std::snprintf(text, sizeof(text), "%s is not exist!", path.c_str());
            AfxMessageBox(text, MB_OK);
            // One bad path is reported and skipped; the remaining files are still loaded.
            continue;
        }
        // With "Load Part" ticked each picture gets its own part dialog; Cancel there takes the
        // whole picture.
        RECT part{};
        if (dialog.m_bLoadPart) {
            CLoadPartDlg partDialog(this);
            partDialog.SetFileName(path);
            if (partDialog.DoModal() == IDOK) part = partDialog.GetPartRect();
        }
        if (m_pStrip) m_pStrip->InsertImageFrames(GetScene().GetCurFrame() + 1, path, part);
    }
    // The folder of the first chosen file becomes the next start folder, stored with a closing
    // slash: "/pics/a.png" is remembered as "/pics/".
    if (!paths.empty()) {
        std::string folder = fs::path(paths.front()).parent_path().string();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        profile.WriteProfileString("Path", "Image Open", folder);
    }
}

// The offset is -1 for up and +1 for down. The refresh afterwards is needed because the selected
// indices have changed, and with them whether a further move is possible.
void CFrameBar::OnMoveFramesUp()
{
    OnStop();
    if (m_pStrip) m_pStrip->MoveSelectedFrames(-1);
    OnSceneChanged();
}

void CFrameBar::OnMoveFramesDown()
{
    OnStop();
    if (m_pStrip) m_pStrip->MoveSelectedFrames(1);
    OnSceneChanged();
}

void CFrameBar::OnDuplicateFrames()
{
    OnStop();
    if (m_pStrip) m_pStrip->DuplicateSelectedFrames();
}

void CFrameBar::OnRemoveFrames()
{
    OnStop();
    if (m_pStrip) m_pStrip->RemoveSelectedFrames();
    // Has the scene's views redraw after the removal, beyond what the strip does itself.
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

// ---- playback ---------------------------------------------------------------------------------

void CFrameBar::TogglePlay()
{
    if (IsButtonEnabled(ID_FRAME_PLAY)) OnPlay();
    else OnStop();
}

// Blocks until the animation is over. The buttons switch first, since the wait loop below reads
// IsPlaying from them. The final OnStop restores them in all cases, including the one where there
// is neither a preview window nor a main window to play in.
void CFrameBar::PlayPreviewToEnd(bool recording)
{
    EnablePlayButtons(FALSE);
    if (CModemPreviewDlg* preview = PreviewWindow()) {
        // Preview mode plays in its own window, on this thread, until it ends.
        preview->Play();
    } else if (CEditorHost* host = MainWindowHost()) {
        // Play plays the audio page's sound file with the frames; Record sound hands the page
        // over to record into it.
        CAudioDlg* page = AudioPage();
        // The audio page is optional. Without it the frames play with an empty sound file name,
        // and a null page means nothing is recorded.
        host->PlayPreview(page ? page->GetAudioFileName() : std::string(), recording ? page : nullptr);
        // The preview plays on this thread; the bar stays in its playing state until it ends.
        while (host->IsPlaying() && IsPlaying())
            if (PumpUntil([host] { return !host->IsPlaying(); }, 100)) break;
    }
    OnStop();
}

void CFrameBar::OnPlay()
{
    // Idle rendering is off for the whole playback: the next call returns only when the animation
    // has ended or was stopped.
    SetIdleRendering(0);
    PlayPreviewToEnd();
    SetIdleRendering(1);
}

void CFrameBar::OnRecordSound()
{
    // The audio tool brings its page into the attribute panel; the page records while the
    // animation plays.
    CToolManager& tools = GetScene().GetToolManager();
    // The tool is selected before playing starts, because PlayPreviewToEnd looks the audio page up
    // and passes on null if its window does not exist. A negative index means there is no such
    // tool, and the current one stays.
    if (const int code = tools.IndexOfTool(CAudioTool::kId); code >= 0) tools.SelectTool(code);
    PlayPreviewToEnd(true);
}

// Can be called when nothing plays, as the frame commands do, and runs more than once when Stop is
// clicked during playback, since PlayPreviewToEnd calls it again at the end. The player is stopped
// first, then the views and buttons follow, and the recording is closed last.
void CFrameBar::OnStop()
{
    if (CModemPreviewDlg* preview = PreviewWindow()) preview->StopPreview();
    else if (CEditorHost* host = MainWindowHost()) host->StopPreview();
    if (FindScene()) GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    EnablePlayButtons(TRUE);
    // A running recording is completed and stays the project's sound.
    if (CAudioDlg* page = AudioPage()) page->StopRecording();
}

// ---- navigation -------------------------------------------------------------------------------

CWnd* CFrameBar::NotifyTarget() const { return m_notifyTarget ? m_notifyTarget : AfxGetMainWnd(); }

// The values tell the receiver which way the frame changed: 1 for first, 2 for last, 3 for next
// and 4 for previous.
void CFrameBar::NotifyFrame(int value) { NotifyParent(NotifyTarget(), this, value, 0); }

// Navigation drops the old selection before it moves, so frames selected earlier do not remain
// part of the next move, duplicate or delete.
void CFrameBar::ClearSelections()
{
    if (CFrameList* frames = GetScene().GetFrameList()) frames->SetAllSelected(0);
}

// Does nothing on frame 0, so the keys, which do not look at the button's state, cannot go below
// the start. The other observers are told of the new frame by UpdateOthers, while the bar
// refreshes itself by a direct call.
void CFrameBar::OnPreviousFrame()
{
    const int current = GetScene().GetCurFrame();
    if (current == 0 || !m_pStrip) return;
    ClearSelections();
    m_pStrip->SetCurrentAndShow(current - 1);
    OnSceneChanged();
    m_observer.UpdateOthers(ChangeKind::CurrentFrame);
    NotifyFrame(4);
    OnSceneChanged();
}

void CFrameBar::OnNextFrame()
{
    CFrameList* frames = GetScene().GetFrameList();
    const int current = GetScene().GetCurFrame();
    // Stops at the last frame: with 5 frames and current index 4, 4 + 1 >= 5 returns before the
    // selection is cleared.
    if (!frames || current + 1 >= frames->GetCount() || !m_pStrip) return;
    ClearSelections();
    m_pStrip->SetCurrentAndShow(current + 1);
    OnSceneChanged();
    NotifyFrame(3);
    m_observer.UpdateOthers(ChangeKind::CurrentFrame);
    OnSceneChanged();
}

void CFrameBar::OnFirstFrame()
{
    if (!m_pStrip) return;
    int first = 0, count = 0;
    // The scene supplies the index to go to, so the target is the start of its frame range and not
    // a fixed 0.
    GetScene().GetFrameRange(first, count);
    ClearSelections();
    m_pStrip->SetCurrentAndShow(first);
    m_observer.UpdateOthers(ChangeKind::CurrentFrame);
    KillTimer(2);
    NotifyFrame(1);
    OnSceneChanged();
}

void CFrameBar::OnLastFrame()
{
    CFrameList* frames = GetScene().GetFrameList();
    if (!m_pStrip || !frames) return;
    ClearSelections();
    m_pStrip->SetCurrentAndShow(frames->GetCount() - 1);
    m_observer.UpdateOthers(ChangeKind::CurrentFrame);
    KillTimer(2);
    NotifyFrame(2);
    OnSceneChanged();
}

void CFrameBar::OnLoop()
{
    CSystemSet& settings = GetScene().GetSystemSet();
    // The setting changes first, and the button is then redrawn from it.
    settings.playLoop = settings.playLoop ? 0 : 1;
    UpdateLoopButton();
}

// ---- delays and colour counts -----------------------------------------------------------------

void CFrameBar::SetCurrentFrameDelay(int delay)
{
    // The callback rewrites the bar's fields from the frame, so a delay chosen in the menu also
    // appears in the delay field.
    SetFrameInfoField(FrameInfoField::Delay, delay, FrameInfoScope::CurrentFrame, [this] { UpdateData(FALSE); });
}

void CFrameBar::OnDelayItem(UINT id)
{
    // Ids inside the command range but missing from the table, such as 1586, give -1 and change
    // nothing.
    const int delay = DelayOfMenuItem(id);
    if (delay >= 0) SetCurrentFrameDelay(delay);
}

void CFrameBar::OnDelayMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(kDelayMenu)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    CRect rc;
    m_toolBar.GetWindowRect(&rc);
    // The menu opens 5 pixels right of the toolbar, level with its top. With the bar as owner, the
    // chosen item comes back as a command and reaches OnDelayItem.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.right + 5, rc.top, this);
}

void CFrameBar::OnSameDelay()
{
    CSameDelayDlg dialog(this);
    if (dialog.DoModal() != IDOK) return;
    // Applies to all frames, where the delay menu and the field change the current one alone.
    // Cancel leaves before anything is touched.
    SetFrameInfoField(FrameInfoField::Delay, dialog.m_delay, FrameInfoScope::AllFrames, [this] { UpdateData(FALSE); });
}

void CFrameBar::OnSameColorCount()
{
    CSameColorCountDlg dialog(this);
    if (dialog.DoModal() != IDOK) return;
    SetFrameInfoField(FrameInfoField::ColorCount, dialog.m_colorCount, FrameInfoScope::AllFrames,
                      [this] { UpdateData(FALSE); });
}

void CFrameBar::OnDelayFieldChanged()
{
    // The callback makes the actual change: UpdateData(TRUE) runs DoDataExchange, which reads the
    // fields and stores the record in the current frame.
    EditCurrentFrameInfo(FrameInfoField::Delay, [this] { UpdateData(TRUE); });
}

void CFrameBar::OnColorFieldChanged()
{
    EditCurrentFrameInfo(FrameInfoField::ColorCount, [this] { UpdateData(TRUE); });
}

// ---- panes, modes, undo -----------------------------------------------------------------------

void CFrameBar::OnTogglePaneView()
{
    CSystemSet& settings = GetScene().GetSystemSet();
    settings.frameBarFlag = settings.frameBarFlag ? 0 : 1;
    if (!m_pSplitter) return;
    // Show the hidden column first: the splitter hides one only while none is hidden.
    if (m_pSplitter->IsHidden(0)) {
        m_pSplitter->ToggleHidden(0);
        m_pSplitter->ToggleHidden(1);
    } else if (m_pSplitter->IsHidden(1)) {
        m_pSplitter->ToggleHidden(1);
        m_pSplitter->ToggleHidden(0);
    }
    OnSceneChanged();
}

void CFrameBar::OnUndo()
{
    // SendMessage returns only after the main window has dealt with the command, so the stop
    // request is handled before the undo step changes the scene. OnRedo keeps the same order.
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_FRAME_STOP, 0);
    GetComandManager().Undo();
}

void CFrameBar::OnRedo()
{
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_FRAME_STOP, 0);
    GetComandManager().Redo();
}

void CFrameBar::OnEditMode()
{
    if (CEditorHost* host = GetEditorHost()) host->SetEditorMode(kEditMode);
}

void CFrameBar::OnPreviewMode()
{
    if (CEditorHost* host = GetEditorHost()) host->SetEditorMode(kPreviewMode);
}

void CFrameBar::OnBrowserMode()
{
    if (CEditorHost* host = GetEditorHost()) host->SetEditorMode(kBrowserMode);
}
