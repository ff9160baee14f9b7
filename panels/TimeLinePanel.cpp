/*
 * Hosts the object list and the timeline side by side, with a grip between them and one scroll
 * bar, zoom buttons and a close button at the right. The grip's position is the only record of
 * where the panes divide: dragging it sends WM_GRIP_MOVED, the panel moves it, and Layout places
 * both panes from it. m_vScroll is shared, so each scroll change is given to both panes to keep
 * their rows level. Keys are watched in PreTranslateMessage, acted on in FilterKey and still
 * passed on.
 */
#include "panels/TimeLinePanel.h"

#include "model/GraphObj.h"
#include "model/KeySetComand.h"
#include "model/Scene.h"
#include "panels/AddKeyVisitor.h"
#include "panels/BmpBtn.h"
#include "panels/EditorHost.h"
#include "panels/PaneSplitterWnd.h"
#include "panels/TimeLineBrushes.h"
#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/Pen.h"
#include "platform/ScrollBar.h"
#include "platform/WinApp.h"
#include "platform/XorFrame.h"
#include "tools/GraphHandles.h"

#include <algorithm>

namespace {

enum { ID_GRIP = 259, ID_CLOSE = 492, ID_ZOOM_IN = 461, ID_ZOOM_OUT = 448, ID_VSCROLL = 255 };

CScrollBar* ScrollBarOf(CWnd* panel)
{
    return static_cast<CScrollBar*>(panel->GetDlgItem(ID_VSCROLL));
}

// A window counts as its own descendant; a null window, as when nothing has the focus, gives
// false.
bool IsDescendant(const CWnd* window, const CWnd* ancestor)
{
    for (const CWnd* w = window; w; w = w->GetParent())
        if (w == ancestor) return true;
    return false;
}

}  // namespace

// ---- the sizing grip ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSizeGripButton, CButton)
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

int CSizeGripButton::ClampedMove(int pressX, int mouseX, int parentWidth)
{
    // Returns the distance from the press, with the mouse held 5 pixels inside the parent: a press
    // at 200 and a mouse at -30 give 5 - 200 = -195. The inner max keeps the upper bound from
    // falling below 5 in a parent narrower than 10, which std::clamp does not allow.
    return std::clamp(mouseX, 5, std::max(5, parentWidth - 5)) - pressX;
}

BOOL CSizeGripButton::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
    return TRUE;
}

void CSizeGripButton::OnMouseMove(UINT, CPoint)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
}

// Follows the whole drag in a message loop of its own and returns only when it is over. The grip
// does not move meanwhile; only an outline does, and the parent learns the total distance at the
// end. All positions are turned into the parent's client coordinates, since the clamping is
// against its width.
void CSizeGripButton::OnLButtonDown(UINT, CPoint point)
{
    CWnd* parent = GetParent();
    if (!parent) return;
    SetCapture();
    CRect client;
    parent->GetClientRect(&client);
    CRect outline;
    GetWindowRect(&outline);
    parent->ScreenToClient(&outline);
    outline.left += 1;
    outline.right -= 1;
    POINT press = point;
    ClientToScreen(&press);
    parent->ScreenToClient(&press);
    // The outline is drawn and erased with XOR, so the panel under it is left as it was.
    auto drawOutline = [parent](const CRect& r) {
        DrawXorFrame(parent, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, PS_DOT, RGB(0x82, 0x82, 0x82),
                     FrameTurn::AcrossFirst);
    };
    int moved = 0;
    drawOutline(outline);
    MSG msg;
    while (NextCaptureMessage(msg, m_hWnd)) {
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == m_hWnd) {
            POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            ClientToScreen(&p);
            parent->ScreenToClient(&p);
            const int total = ClampedMove(press.x, p.x, client.Width());
            // Drawing the same outline a second time erases it, so it has to be drawn at the old
            // place before it moves. The total is counted from the press, so only the difference
            // is applied: totals of 10 and then 25 move it by 15.
            drawOutline(outline);
            outline.OffsetRect(total - moved, 0);
            moved = total;
            drawOutline(outline);
            continue;
        }
        // A release ends the drag whichever window gets it, but only one sent to the grip updates
        // the position.
        if (msg.message == WM_LBUTTONUP) {
            if (msg.hwnd == m_hWnd) {
                POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
                ClientToScreen(&p);
                parent->ScreenToClient(&p);
                const int total = ClampedMove(press.x, p.x, client.Width());
                drawOutline(outline);
                outline.OffsetRect(total - moved, 0);
                moved = total;
                drawOutline(outline);
            }
            break;
        }
        ::DispatchMessage(&msg);
    }
    // Erases the last outline however the loop ended; each drawing above must stay paired with an
    // erasing one.
    drawOutline(outline);
    if (GetCapture() == this) ReleaseCapture();
    // Sent even when nothing moved; the distance is then 0.
    parent->SendMessage(WM_GRIP_MOVED, static_cast<WPARAM>(moved), 0);
}

// ---- the panel ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTimeLinePanel, CDialog)
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_CONTENT_HEIGHT, OnContentHeight)
    ON_MESSAGE(WM_GRIP_MOVED, OnGripMoved)
    ON_COMMAND(ID_CLOSE, OnClose492)
    ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
    ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
END_MESSAGE_MAP()

CTimeLinePanel::CTimeLinePanel() : CDialog(1177, nullptr) {}

CTimeLinePanel::~CTimeLinePanel()
{
    // The caption keeps following the frame; only the argument pointing at this panel goes.
    if (CScene* scene = FindScene()) scene->SetFrameCallback(&UpdateProjectRowCaption, nullptr);
}

BOOL CTimeLinePanel::Create(CWnd* parent)
{
    CreateTimeLineBrushes();
    return CDialog::Create(1177, parent);
}

CWnd* CTimeLinePanel::GetFrameNotifyTarget() const
{
    if (m_frameTarget) return m_frameTarget;
    // In the frame bar the panel sits in a pane of the bar's splitter; the bar is above that.
    for (CWnd* w = GetParent(); w; w = w->GetParent())
        if (dynamic_cast<CPaneSplitterWnd*>(w)) return w->GetParent();
    return GetParent();
}

// Order matters here: the panes are created with a provisional rectangle, Layout then gives them
// their real size, and only after that can SetVScroll take the page height from the list. The
// scene gets its callback with this panel last, when the child windows exist.
BOOL CTimeLinePanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    CScene& scene = GetScene();
    m_observer.Attach(&scene);
    m_grip.SubclassDlgItem(ID_GRIP, this);
    m_objectList.m_observer.Attach(&scene);
    m_objectList.SetOrigin(9, 9);
    const RECT provisional{0, 0, 100, 100};
    m_objectList.Create("ObjectList", provisional, this, 1000);
    const struct {
        int id;
        const char* image;
    } pictures[] = {{ID_CLOSE, "IDB_TIMELINE_CLOSE"}, {ID_ZOOM_IN, "IDB_TIMELINE_ENLARGE"}, {ID_ZOOM_OUT, "IDB_TIMELINE_SHRINK"}};
    for (const auto& p : pictures)
        if (auto* button = dynamic_cast<CBmpBtn*>(GetDlgItem(p.id))) {
            button->SetButtonInfo(ButtonInfo{TimeLinePicturePath(p.image), 0, ""});
            button->SetCheckStyle(0);
            button->SetCheck(1);
        }
    m_timeLine.m_observer.Attach(&scene);
    m_timeLine.Create("TimeLine", provisional, this, 1001);
    Layout();
    SetVScroll(m_objectList.GetContentHeight(), TRUE);
    scene.SetFrameCallback(&UpdateProjectRowCaption, this);
    return TRUE;
}

// Places everything from the client size and the grip's left edge. In a client 600 wide with the
// grip at 150, the list runs from 4 to 150 and the timeline from 154 to 575, which leaves 5 pixels
// before the button column at 580. The max calls keep sizes from going negative in a small window.
void CTimeLinePanel::Layout()
{
    CWnd* bar = GetDlgItem(ID_VSCROLL);
    // A size message can arrive before the dialog's controls exist.
    if (!bar || !bar->GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    if (CWnd* close = GetDlgItem(ID_CLOSE)) {
        CRect r;
        close->GetWindowRect(&r);
        ScreenToClient(&r);
        // The close button keeps its top but always ends at 20, where the zoom button begins: a
        // top of 6 gives a height of 14, and the limit of 19 leaves at least one pixel.
        const int top = std::min<int>(r.top, 19);
        close->MoveWindow(W - 20, top, 20, 20 - top);
    }
    if (CWnd* in = GetDlgItem(ID_ZOOM_IN)) in->MoveWindow(W - 20, 20, 20, 20);
    if (CWnd* out = GetDlgItem(ID_ZOOM_OUT)) out->MoveWindow(W - 20, 40, 20, 20);
    bar->MoveWindow(W - 20, 60, 20, std::max(0, H - 60));
    bar->ShowWindow(SW_SHOW);
    // The grip is subclassed in OnInitDialog; until then there is no dividing position to place
    // the panes by.
    if (!m_grip.GetSafeHwnd()) return;
    CRect g;
    m_grip.GetWindowRect(&g);
    ScreenToClient(&g);
    m_grip.MoveWindow(g.left, g.top, 4, std::max(0, H - 4 - g.top));
    if (m_objectList.GetSafeHwnd()) m_objectList.MoveWindow(4, 4, std::max(0, g.left - 4), std::max(0, H - 8));
    if (m_timeLine.GetSafeHwnd())
        m_timeLine.MoveWindow(g.left + 4, 4, std::max(0, W - 25 - (g.left + 4)), std::max(0, H - 8));
}

void CTimeLinePanel::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    Layout();
}

BOOL CTimeLinePanel::OnEraseBkgnd(CDC* dc)
{
    CRect rc;
    GetClientRect(&rc);
    dc->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

// Takes a new content height and brings the scroll bar and both panes into line with it. The page
// is the list's client height, or 0 while the list has no window. With redraw FALSE the offsets
// are set but neither Redraw nor Draw is called here.
void CTimeLinePanel::SetVScroll(int contentHeight, BOOL redraw)
{
    CRect list;
    if (m_objectList.GetSafeHwnd()) m_objectList.GetClientRect(&list);
    m_page = list.Height();
    m_range = contentHeight;
    if (m_vScroll > contentHeight) m_vScroll = contentHeight;
    // When everything fits there is nothing to scroll, so the content goes back to the top.
    if (m_page >= contentHeight) m_vScroll = 0;
    if (CScrollBar* bar = ScrollBarOf(this)) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = contentHeight;
        info.nPage = static_cast<UINT>(std::max(0, m_page));
        info.nPos = m_vScroll;
        bar->SetScrollInfo(&info, TRUE);
    }
    // Both panes follow; the timeline shows frame 0 at its left edge again.
    m_objectList.SetPaneScrollOffset(0, m_vScroll);
    m_timeLine.SetPaneScrollOffset(0, m_vScroll);
    if (redraw) {
        m_objectList.Redraw();
        m_timeLine.Draw();
    }
}

// Accepts any position and limits it, so callers need not check theirs. With a range of 500 and a
// page of 180 the last position is 320; content shorter than the page allows only 0.
void CTimeLinePanel::ScrollTo(int position)
{
    m_vScroll = std::clamp(position, 0, std::max(0, m_range - m_page));
    if (CScrollBar* bar = ScrollBarOf(this)) bar->SetScrollPos(m_vScroll, TRUE);
    m_objectList.SetPaneScrollOffset(0, m_vScroll);
    m_timeLine.SetPaneScrollOffset(0, m_vScroll);
}

// Only works out the wanted position and leaves the limits to ScrollTo: SB_BOTTOM asks for the
// whole range and ends one page short of it. Other codes keep the present position.
void CTimeLinePanel::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    int p = m_vScroll;
    switch (code) {
    case SB_LINEUP: p -= 1; break;
    case SB_LINEDOWN: p += 1; break;
    case SB_PAGEUP: p -= m_page; break;
    case SB_PAGEDOWN: p += m_page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: p = static_cast<int>(pos); break;
    case SB_TOP: p = 0; break;
    case SB_BOTTOM: p = m_range; break;
    default: break;
    }
    ScrollTo(p);
}

BOOL CTimeLinePanel::OnMouseWheel(UINT, short delta, CPoint)
{
    // Each wheel message moves 18 pixels, whatever the size of delta; a positive delta moves
    // towards the top.
    if (m_page < m_range) ScrollTo(m_vScroll + (delta > 0 ? -18 : 18));
    return TRUE;
}

LRESULT CTimeLinePanel::OnContentHeight(WPARAM wParam, LPARAM)
{
    SetVScroll(static_cast<int>(wParam), TRUE);
    return 0;
}

BOOL CTimeLinePanel::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* h = reinterpret_cast<const NMHDR*>(lParam);
    // The object list's new content height; the timeline's pan (101) needs nothing here.
    if (h && h->code == kContentHeightNotify && h->idFrom == 1000)
        SetVScroll(reinterpret_cast<const NMPANEVALUE*>(lParam)->value, FALSE);
    // The notification is only watched here, so the base class still sees it and decides the
    // result.
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CTimeLinePanel::OnGripMoved(WPARAM wParam, LPARAM)
{
    // The distance is signed but travels in an unsigned WPARAM; the cast through INT_PTR brings a
    // move to the left back as a negative number.
    const int dx = static_cast<int>(static_cast<INT_PTR>(wParam));
    if (m_grip.GetSafeHwnd()) {
        CRect g;
        m_grip.GetWindowRect(&g);
        ScreenToClient(&g);
        m_grip.MoveWindow(g.left + dx, g.top, g.Width(), g.Height());
    }
    // Reads the grip's new left edge, so the grip has to be moved first.
    Layout();
    return 0;
}

void CTimeLinePanel::UpdateZoomButtons()
{
    if (CWnd* in = GetDlgItem(ID_ZOOM_IN)) in->EnableWindow(m_timeLine.GetScale() > 1);
    if (CWnd* out = GetDlgItem(ID_ZOOM_OUT)) out->EnableWindow(m_timeLine.GetScale() < 16);
}

// A smaller scale is the closer view, so zooming in counts down to 1 and zooming out counts up to
// 16. At either end the scale stays as it is, though the timeline is still redrawn. The buttons
// and the keypad keys both come through here.
void CTimeLinePanel::Zoom(int in)
{
    const int scale = m_timeLine.GetScale();
    if (in && scale > 1) m_timeLine.SetScale(scale - 1);
    if (!in && scale < 16) m_timeLine.SetScale(scale + 1);
    m_timeLine.Draw();
    UpdateZoomButtons();
}

void CTimeLinePanel::OnZoomIn() { Zoom(1); }
void CTimeLinePanel::OnZoomOut() { Zoom(0); }

// Looks upwards for the nearest splitter. If its pane 0 is showing, pane 1 is toggled and the
// splitter's parent repainted; with no splitter, or with pane 0 hidden, the request goes to the
// editor host instead.
void CTimeLinePanel::OnClose492()
{
    CPaneSplitterWnd* splitter = nullptr;
    for (CWnd* w = GetParent(); w && !splitter; w = w->GetParent()) splitter = dynamic_cast<CPaneSplitterWnd*>(w);
    if (splitter && !splitter->IsHidden(0)) {
        splitter->ToggleHidden(1);
        if (CWnd* bar = splitter->GetParent()) bar->RedrawWindow();
        return;
    }
    if (CEditorHost* host = GetEditorHost()) host->ToggleSecondPane();
}

// The command with 0 is built before the visitor runs and the one with 1 after it, both for the
// same object index, so the visitor's changes fall between them. Without a current object neither
// command is made, but the visitor still runs.
void CTimeLinePanel::AddKeyAtCurrentFrame()
{
    CScene& scene = GetScene();
    CGraphObj* current = scene.GetCurrentObject();
    const int index = current ? scene.IndexOfObject(current) : -1;
    if (current) CKeySetComand before(index, 0);
    CAddKeyVisitor visitor(scene.GetTimeLineRoot(), scene.GetCurFrame());
    scene.RunVisitor(&visitor);
    if (current) CKeySetComand after(index, 1);
    m_timeLine.Draw();
    scene.UpdateAllViews(nullptr, ChangeKind::CurrentFrame);
}

void CTimeLinePanel::FilterKey(UINT vk)
{
    CScene& scene = GetScene();
    // The high bit of GetKeyState tells that the key is down; the low bit is only the toggle
    // state.
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    // The arrows only bring the focus to the panel; the key itself is passed on by
    // PreTranslateMessage.
    case VK_DOWN: SetFocus(); break;
    case VK_HOME: {
        int first = 0, count = 1;
        scene.GetFrameRange(first, count);
        scene.SetCurrentFrame(first, 1);
        scene.UpdateAllViews(nullptr, ChangeKind::CurrentFrame);
        // An explicitly set target takes the place of the main window; the code is 1 for Home and
        // 2 for End.
        NotifyParent(m_mainTarget ? m_mainTarget : AfxGetMainWnd(), this, 1, 0);
        SetFocus();
        break;
    }
    case VK_END: {
        int first = 0, count = 1;
        scene.GetFrameRange(first, count);
        scene.SetCurrentFrame(count - 1, 1);
        scene.UpdateAllViews(nullptr, ChangeKind::CurrentFrame);
        NotifyParent(m_mainTarget ? m_mainTarget : AfxGetMainWnd(), this, 2, 0);
        SetFocus();
        break;
    }
    case VK_PRIOR:
        scene.GetKeySelection().GotoKey(1);
        scene.UpdateAllViews(nullptr, ChangeKind::CurrentFrame);
        break;
    case VK_NEXT:
        scene.GetKeySelection().GotoKey(0);
        scene.UpdateAllViews(nullptr, ChangeKind::CurrentFrame);
        break;
    case VK_INSERT:
        if (shift) AddKeyAtCurrentFrame();
        break;
    case VK_DELETE:
        if (!shift) break;
        // What Shift+Delete removes depends on the focus: objects when it is in the object list
        // and there is a current object, otherwise the keys selected in the timeline.
        if (IsDescendant(CWnd::GetFocus(), &m_objectList) && scene.GetCurrentObject()) scene.DeleteSelectedObjects();
        else m_timeLine.DeleteSelectedKeys();
        break;
    // These are the keypad's plus and minus; the main row's keys have other codes.
    case VK_ADD: Zoom(1); break;
    case VK_SUBTRACT: Zoom(0); break;
    default: break;
    }
}

BOOL CTimeLinePanel::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        // A hidden panel must not act on keys meant for what is on screen.
        if (GetSafeHwnd() && IsWindowVisible()) FilterKey(static_cast<UINT>(msg->wParam));
        // Every key goes on: the frame bar above sees it too.
        return FALSE;
    }
    // Reached only by messages other than WM_KEYDOWN, so the base dialog's own key handling, such
    // as Tab, is not run from here for a key press.
    return CDialog::PreTranslateMessage(msg);
}
