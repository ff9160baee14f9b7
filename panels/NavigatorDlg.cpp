/*
 * Draws a small picture of the current frame with a red outline for the part on screen, and turns
 * clicks, drags and zoom input into changes of the shared view transform. That transform is the
 * one source of truth: the zoom field, the outline and the panning distances are worked out from
 * it each time. Zoom handlers set it first and then update the scroll bars, the zoom display and
 * the canvas; Refresh brings this window back in line. Place and visibility are kept in the
 * profile.
 */
#include "panels/NavigatorDlg.h"

#include "geometry/CanvasWindow.h"
#include "geometry/PointMath.h"
#include "geometry/RenderFlags.h"
#include "geometry/StatusZoom.h"
#include "geometry/ViewTransform.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/BmpBtn.h"
#include "panels/CustomControls.h"
#include "panels/OffscreenDC.h"
#include "panels/SliderCtrlEdit.h"
#include "panels/WindowPos.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/WinApp.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* kSection = "Navigator";
constexpr UINT kPanCursor = 147;
constexpr UINT kPanningCursor = 1541;
constexpr COLORREF kVisibleFrame = RGB(255, 0, 0);

// False when there is no scene or a side is not positive. Callers that divide by the size rely on
// that result; the outputs are zeroed first, so they are defined in either case.
bool CanvasSize(int& width, int& height)
{
    width = height = 0;
    CScene* scene = FindScene();
    if (scene) scene->GetCanvasSize(width, height);
    return width > 0 && height > 0;
}

CRect CanvasClientRect()
{
    CRect rc;
    if (CWnd* canvas = GetCanvasWnd(); canvas && canvas->GetSafeHwnd()) canvas->GetClientRect(&rc);
    return rc;
}

}  // namespace

BEGIN_MESSAGE_MAP(CNavigatorDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_CLOSE()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
    ON_NOTIFY(BBN_CLICK, IDC_NAVIGATOR_ACTUAL, OnActualSizeNote)
    ON_NOTIFY(BBN_CLICK, IDC_NAVIGATOR_FULL, OnFullCanvasNote)
    ON_CONTROL(CCN_CHANGE, IDC_NAVIGATOR_ZOOM, OnZoomChanged)
    ON_CONTROL(CCN_ENDCHANGE, IDC_NAVIGATOR_ZOOM, OnZoomChanged)
END_MESSAGE_MAP()

BOOL CNavigatorDlg::Create(CWnd* parent) { return CDialog::Create(IDD_NAVIGATOR, parent); }

// UpdateData(TRUE) reads the field into m_zoomPercent and UpdateData(FALSE) writes it back, both
// through this one line.
void CNavigatorDlg::DoDataExchange(CDataExchange* dx) { DDX_SliderEdit(dx, IDC_NAVIGATOR_ZOOM, m_zoomPercent); }

// The base call comes first because it creates the controls used below. Place, zoom range and
// contents are all settled before ShowWindow, so the window does not appear half set up.
BOOL CNavigatorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CScene* scene = FindScene(); scene && scene->GetFrameList()) scene->GetFrameList()->RenderStaleFrames();
    const struct {
        UINT id;
        const char* picture;
    } buttons[] = {{IDC_NAVIGATOR_ACTUAL, "Navigate11"}, {IDC_NAVIGATOR_FULL, "Navigatefull"}};
    for (const auto& b : buttons) {
        auto* button = dynamic_cast<CBmpBtn*>(GetDlgItem(static_cast<int>(b.id)));
        if (!button) continue;
        // Without its shipped picture the button stays a plain one rather than asking the user
        // about a file that is not theirs at every start.
        std::error_code ec;
        // The overload with an error code reports a failed lookup as false instead of throwing.
        if (std::filesystem::exists(GetDataImagePath(b.picture), ec)) {
            ButtonInfo info;
            info.imageFile = GetDataImagePath(b.picture);
            // The caption becomes the tooltip, so it has to be read before the text is cleared
            // below.
            info.tooltip = button->GetWindowText();
            button->SetButtonInfo(info);
            button->SetWindowText("");
        }
        button->SetCheckStyle(0);
        button->SetCheck(1);
    }
    RestoreWindowPos(this);
    // In percent, so 1600 is a zoom factor of 16. Set before Refresh writes the current zoom into
    // the field.
    if (auto* zoom = dynamic_cast<CSliderCtrlEdit*>(GetDlgItem(IDC_NAVIGATOR_ZOOM))) zoom->SetRange(1, 1600);
    Refresh();
    // With nothing stored the default of 1 shows the window.
    ShowWindow(GetAppProfile().GetProfileInt(kSection, "Visible", 1) ? SW_SHOW : SW_HIDE);
    return TRUE;
}

void CNavigatorDlg::Refresh()
{
    if (!GetSafeHwnd()) return;
    // The view holds a factor and the field a percentage: 0.5 shows as 50.
    m_zoomPercent = GetViewTransform().GetZoom() * 100.0f;
    UpdateData(FALSE);
    // Paints at once through a client DC instead of waiting for WM_PAINT, so the outline keeps up
    // while the canvas is being panned.
    CClientDC dc(this);
    DrawNavigator(&dc);
}

// The longer canvas side fills the square and the other follows in proportion, cut to whole
// pixels. A 1600 by 900 canvas in a 200-pixel square gives 200 by 112. The products are taken in
// long long so that large sizes cannot overflow.
RECT CNavigatorDlg::GetThumbRect() const
{
    CWnd* placeholder = GetDlgItem(IDC_NAVIGATOR_THUMB);
    int cw = 0, ch = 0;
    if (!placeholder || !CanvasSize(cw, ch)) return RECT{};
    CRect s;
    placeholder->GetWindowRect(&s);
    ScreenToClient(&s);
    const int side = std::min(s.Width(), s.Height());
    int width = 0, height = 0;
    if (ch < cw) {
        width = side;
        height = static_cast<int>(static_cast<long long>(side) * ch / cw);
    } else {
        width = static_cast<int>(static_cast<long long>(side) * cw / ch);
        height = side;
    }
    CRect r(0, 0, width, height);
    // Centres the rectangle on 0,0 first, then moves it to the middle of the placeholder.
    r.OffsetRect(-width / 2, -height / 2);
    r.OffsetRect((s.left + s.right) / 2, (s.top + s.bottom) / 2);
    return r;
}

// This is the whole canvas in view pixels, not cut to the window, so it can start at negative
// coordinates and be larger than the client area.
RECT CNavigatorDlg::GetVisibleCanvasRect() const
{
    int cw = 0, ch = 0;
    CanvasSize(cw, ch);
    return GetViewTransform().SceneToViewRect(RECT{0, 0, cw, ch});
}

void CNavigatorDlg::DrawNavigator(CDC* dc)
{
    CWnd* placeholder = GetDlgItem(IDC_NAVIGATOR_THUMB);
    if (!dc || !placeholder) return;
    CRect client, s;
    GetClientRect(&client);
    placeholder->GetWindowRect(&s);
    ScreenToClient(&s);
    // At least 1 by 1, so the off-screen bitmap has a size. The height stops 4 pixels below the
    // placeholder: enough for the bump edge, while whatever lies further down is not painted over.
    const int width = std::max<LONG>(1, client.Width()), height = std::max<LONG>(1, s.bottom + 4);
    COffscreenDC surfaceA(dc, width, height);
    surfaceA.FillSolidRect(0, 0, width, height, GetSysColor(COLOR_BTNFACE));

    const CRect r = GetThumbRect();
    if (!r.IsRectEmpty()) {
        COffscreenDC surfaceB(dc, r.Width(), r.Height());
        HBITMAP thumbnail = nullptr;
        if (CScene* scene = FindScene(); scene && scene->GetFrameList()) {
            CFrameList* frames = scene->GetFrameList();
            const int current = frames->GetCurrentIndex();
            if (current >= 0 && current < frames->GetCount()) {
                CFrame* frame = frames->GetAt(current);
                // A stale thumbnail is rendered before its handle is fetched, so the picture drawn
                // below is the fresh one.
                if (frame->thumbnailStale) frame->RenderThumbnail(current);
                thumbnail = frame->GetThumbnail();
            }
        }
        BITMAP bm{};
        CBitmap* source = thumbnail ? CBitmap::FromHandle(thumbnail) : nullptr;
        if (source && source->GetBitmap(&bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
            // Stretched from the bitmap's own size: a rendered thumbnail may be a pixel smaller
            // than the size the settings ask for.
            CDC thumbDc;
            thumbDc.CreateCompatibleDC(dc);
            CBitmap* oldThumb = thumbDc.SelectObject(source);
            surfaceB.StretchBlt(0, 0, r.Width(), r.Height(), &thumbDc, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
            thumbDc.SelectObject(oldThumb);
        } else {
            // With no current frame or no usable bitmap the canvas shows as plain white.
            surfaceB.FillSolidRect(0, 0, r.Width(), r.Height(), RGB(255, 255, 255));
        }
        // The client area is shifted to count from the canvas corner, then scaled to the
        // thumbnail. With the canvas from -400 to 1200, a client area 800 wide and a 200-pixel
        // thumbnail, 0..800 becomes 400..1200 and then 50..150.
        const CRect v = GetVisibleCanvasRect();
        if (v.Width() > 0) {
            CRect frame = CanvasClientRect();
            frame.OffsetRect(-v.left, -v.top);
            CRect scaled = ScaleRect(frame, static_cast<float>(r.Width()) / static_cast<float>(v.Width()));
            // Where the window shows more than the canvas, the outline is cut at the thumbnail's
            // edge and so stays visible.
            scaled.IntersectRect(scaled, CRect(0, 0, r.Width(), r.Height()));
            if (!scaled.IsRectEmpty()) {
                CBrush red(kVisibleFrame);
                surfaceB.FrameRect(&scaled, &red);
            }
        }
        surfaceB.CopyTo(&surfaceA, r.left, r.top);
        // The edge lies 2 pixels outside the thumbnail, so it is drawn on the larger surface,
        // after the copy.
        CRect edge = r;
        edge.InflateRect(2, 2);
        DrawControlEdge(&surfaceA, edge, kEdgeBump);
    }
    surfaceA.CopyTo(dc);
}

void CNavigatorDlg::OnPaint()
{
    CPaintDC dc(this);
    DrawNavigator(&dc);
}

// Expects the new zoom to be in the view transform already. The clear flag is set before the
// canvas is invalidated, so it is in place when that repaint comes.
void CNavigatorDlg::ApplyZoom()
{
    ShowCanvasZoom();
    UpdateCanvasScrollBars(1);
    if (CScene* scene = FindScene()) scene->SetupSelectionHandles();
    SetRenderClearFlag(1);
    if (CWnd* canvas = GetCanvasWnd(); canvas && canvas->GetSafeHwnd()) canvas->Invalidate(TRUE);
}

void CNavigatorDlg::OnActualSize()
{
    CViewTransform& view = GetViewTransform();
    // An exact comparison is enough to catch a repeated press, since this handler sets exactly
    // 1.0f.
    if (view.GetZoom() == 1.0f) return;
    view.SetZoom(1.0f);
    ApplyZoom();
}

void CNavigatorDlg::OnFullCanvas()
{
    CWnd* canvas = GetCanvasWnd();
    int cw = 0, ch = 0;
    if (!canvas || !canvas->GetSafeHwnd() || !CanvasSize(cw, ch)) return;
    CRect outer;
    canvas->GetWindowRect(&outer);
    // The smaller ratio makes both sides fit: a window of 800 by 600 and a canvas of 1600 by 900
    // give min(0.667, 0.5) = 0.5. The window is measured from the outside, with any borders and
    // scroll bars. CanvasSize has already ruled out a zero divisor.
    const double zoom = std::min(static_cast<double>(outer.Height()) / ch, static_cast<double>(outer.Width()) / cw);
    GetViewTransform().SetZoom(static_cast<float>(zoom));
    ApplyZoom();
}

void CNavigatorDlg::OnActualSizeNote(NMHDR*, LRESULT*) { OnActualSize(); }
void CNavigatorDlg::OnFullCanvasNote(NMHDR*, LRESULT*) { OnFullCanvas(); }

// Runs both during a change and at its end. The view must get the new zoom before the scroll bars
// are updated: that step refreshes this window and writes the view's zoom back into the field.
void CNavigatorDlg::OnZoomChanged()
{
    UpdateData(TRUE);
    CViewTransform& view = GetViewTransform();
    view.SetZoom(m_zoomPercent * 0.01f);
    int cw = 0, ch = 0;
    CanvasSize(cw, ch);
    // Puts the origin at the middle of the canvas, 800,450 for one of 1600 by 900.
    view.SetOrigin(CFPoint(cw * 0.5f, ch * 0.5f));
    UpdateCanvasScrollBars(1);
    ShowCanvasZoom();
}

// A thumbnail pixel stands for several canvas pixels: with the canvas shown 1600 wide and a
// 200-pixel thumbnail the factor is 8, so 5 pixels to the right take 40 off the offset. It is
// subtracted because the canvas slides against the pointer. The width factor serves both axes, as
// the thumbnail keeps the canvas proportions.
void CNavigatorDlg::PanBy(int dx, int dy)
{
    const CRect r = GetThumbRect();
    const CRect v = GetVisibleCanvasRect();
    if (r.Width() <= 0) return;
    const float scale = static_cast<float>(v.Width()) / static_cast<float>(r.Width());
    CViewTransform& view = GetViewTransform();
    CFPoint offset = view.GetOffset();
    offset.x -= static_cast<float>(dx) * scale;
    offset.y -= static_cast<float>(dy) * scale;
    view.SetOffset(offset);
    UpdateCanvasScrollBars(1);
}

// Pans in a message loop of its own, which returns only when the left button is released, the
// right one is pressed or NextCaptureMessage gives up. If the canvas is as large as the window in
// even one direction, dragging is allowed.
void CNavigatorDlg::OnLButtonDown(UINT, CPoint point)
{

    const CRect v = GetVisibleCanvasRect();
    const CRect canvas = CanvasClientRect();
    // All of the canvas shows already: nothing to pan.
    if (v.Width() < canvas.Width() && v.Height() < canvas.Height()) return;
    const CRect r = GetThumbRect();
    if (r.IsRectEmpty() || !r.PtInRect(point)) return;
    SetCapture();
    POINT last = point;
    MSG msg;
    while (NextCaptureMessage(msg, m_hWnd)) {
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message == WM_MOUSEMOVE) {
            // Signed casts, because a captured pointer can be left of or above the window.
            POINT p{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
            // A message for another window carries that window's coordinates; they go through the
            // screen into this window's, so that the difference from the last point is right.
            if (msg.hwnd != m_hWnd) {
                ::ClientToScreen(msg.hwnd, &p);
                ScreenToClient(&p);
            }
            PanBy(p.x - last.x, p.y - last.y);
            // Each step pans by the distance since the previous one, so the last point has to move
            // along.
            last = p;
            continue;
        }
        // Other messages are still delivered, so painting goes on during the drag.
        DispatchMessage(&msg);
    }
    if (GetCapture() == this) ::ReleaseCapture();
}

BOOL CNavigatorDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    POINT p{};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    if (wnd == this && hitTest == HTCLIENT && CRect(GetThumbRect()).PtInRect(p)) {
        // GetKeyState is negative while the key is down, which picks the cursor for a drag in
        // progress.
        const UINT id = GetKeyState(VK_LBUTTON) < 0 ? kPanningCursor : kPanCursor;
        HCURSOR cursor = ::LoadCursor(AfxGetInstanceHandle(), id);
        ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    (void)message;
    return static_cast<BOOL>(Default());
}

void CNavigatorDlg::OnOK()
{
    // Enter commits the zoom field; the window stays.
}

void CNavigatorDlg::OnCancel()
{
    // The only place that stores 0. OnShowWindow records showing but not hiding, so a window
    // hidden in some other way still comes back in the next run.
    GetAppProfile().WriteProfileInt(kSection, "Visible", 0);
    CDialog::OnCancel();
}

void CNavigatorDlg::OnClose() { OnCancel(); }

void CNavigatorDlg::OnShowWindow(BOOL show, UINT)
{
    Default();
    if (show) GetAppProfile().WriteProfileInt(kSection, "Visible", 1);
}

// The window still has its handle and place during WM_DESTROY, so this is where the position for
// RestoreWindowPos is saved.
void CNavigatorDlg::OnDestroy()
{
    Default();
    SaveWindowPos(this);
}
