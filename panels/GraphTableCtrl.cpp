/*
 * Draws a graph table as an axis grid with a curve and turns mouse, key and menu input into edits
 * of it. The handlers and the painting share m_table: its origin and grid steps fix where a value
 * lands in pixels, so panning and zooming leave the points alone. A left press decides between
 * dragging a point and panning, and capture then carries that choice through the moves until
 * release. Edits of points and zooming send CVN_CHANGED; panning and SetTable only repaint.
 */
#include "panels/GraphTableCtrl.h"

#include "panels/CurverCtrl.h"
#include "panels/CustomControls.h"
#include "panels/OffscreenDC.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Menu.h"
#include "platform/Messages.h"
#include "platform/Pen.h"
#include "platform/WinApp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr UINT kPointCursor = 120;
constexpr UINT kCurveCursor = 180;
constexpr BYTE kAntialiased = 4;
// COLORREF keeps red in the low byte, as 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue.
constexpr COLORREF kZeroLine = 0x0000FF;   // red
constexpr COLORREF kGridLine = 0xC8C8C8;
constexpr COLORREF kLabel = 0xFF0000;      // blue
constexpr COLORREF kSelectedPoint = 0x0000FF;
// Grid lines are drawn only where they can show: a label reaches at most this far beside its
// line.
constexpr int kLabelReach = 64;

// The multiples of step from lo to hi whose pixel lies within the visible band [a, b] of
// pixels, for pixel = origin + v * scale (scale may be negative).
void VisibleMultiples(int lo, int hi, int step, float origin, float scale, float a, float b, std::vector<int>& out)
{
    // Cleared before the early returns, because DrawAll reuses one vector for both axes and must
    // not see the other axis's values. Example: lo 0, hi 100, step 20, origin -100, scale 2 and
    // band -64 to 164 give v0 = 18 and v1 = 132, which clip to 18..100 and yield 20, 40, 60, 80,
    // 100.
    out.clear();
    if (step < 1 || hi < lo || scale == 0.0f) return;
    double v0 = (a - origin) / scale, v1 = (b - origin) / scale;
    // A negative scale, as the y axis passes, turns the ends of the band round.
    if (v0 > v1) std::swap(v0, v1);
    const double from = std::max<double>(lo, v0), to = std::min<double>(hi, v1);
    if (from > to) return;
    // Ceil rounds towards the higher value for negatives too: from -44 with step 20 gives -2.2,
    // then -2, so the first line is -40. The 64-bit counter lets the loop step past a limit near
    // INT_MAX without overflowing.
    long long first = static_cast<long long>(std::ceil(from / step)) * step;
    for (long long v = first; v <= to; v += step) out.push_back(static_cast<int>(v));
}

}  // namespace

BOOL CGraphTableCtrl::RegisterClass(HINSTANCE)
{
    return RegisterControlClass(ButtonLikeControlClass("GraphTableCtrl", []() -> CWnd* { return new CGraphTableCtrl; }));
}

BEGIN_MESSAGE_MAP(CGraphTableCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_SETCURSOR()
    ON_COMMAND(ID_GRAPH_DELETE, OnDeletePoint)
    ON_COMMAND(ID_GRAPH_RESET, OnReset)
    ON_COMMAND(ID_GRAPH_NORMAL_SCALE, OnNormalScale)
    ON_COMMAND_RANGE(ID_GRAPH_ZOOM_IN_X, ID_GRAPH_ZOOM_OUT_Y, OnZoom)
END_MESSAGE_MAP()

BOOL CGraphTableCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, "GraphTableCtrl", RegisterClass, style | WS_VISIBLE, rect, parent, id);
}

int CGraphTableCtrl::OnCreate(LPCREATESTRUCT)
{
    m_labelFont.CreateFont(13, 6, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, kAntialiased, 0, "Verdana");
    // Puts the origin 24 pixels from the left and 32 above the bottom, which leaves room for the y
    // labels beside it and the x labels below it. A client height of 200 gives y = 168.
    m_table.SetOrigin(POINT{24, ClientSize().cy - 32});
    return 0;
}

CSize CGraphTableCtrl::ClientSize() const
{
    CRect rc;
    GetClientRect(&rc);
    return CSize(rc.Width(), rc.Height());
}

RECT CGraphTableCtrl::GetCurveRect() const
{
    CRect rc;
    GetClientRect(&rc);
    return rc;
}

// Copies the table and then reads the steps back from the copy, so that OnNormalScale can return
// to them after any zooming. No CVN_CHANGED is sent, so an owner can call this from its own
// handler without setting off another notification.
void CGraphTableCtrl::SetTable(const CGraphTable& table)
{
    m_table.Assign(table);
    m_table.GetGridSteps(m_normalStepX, m_normalStepY);
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// Common end of the menu and key edits. The receiver runs first, inside SendControlNotify, so
// m_table must already be in its final state when this is called.
void CGraphTableCtrl::Changed()
{
    NMHDR header{};
    SendControlNotify(this, &header, CVN_CHANGED);
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// UpdateWindow paints at once instead of waiting for the message queue to run empty, so the
// picture keeps up with the mouse during a drag.
void CGraphTableCtrl::RepaintNow()
{
    Invalidate(FALSE);
    UpdateWindow();
}

void CGraphTableCtrl::OnPaint()
{
    CPaintDC dc(this);
    DrawAll(&dc);
}

// Builds the whole picture off screen and copies it in one go. OnEraseBkgnd erases nothing, so the
// white fill here is the only background. Painting can also move the view: the origin is clamped
// to the current client size first, which takes care of a resized window.
void CGraphTableCtrl::DrawAll(CDC* dc)
{
    const CSize size = ClientSize();
    m_table.ClampOrigin(size.cx, size.cy);
    COffscreenDC mem(dc, size.cx, size.cy);
    const RECT all{0, 0, size.cx, size.cy};
    mem.FillSolidRect(&all, RGB(255, 255, 255));
    // Makes the font when DrawAll runs on a control whose OnCreate has not done so.
    if (!m_labelFont.GetSafeHandle())
        m_labelFont.CreateFont(13, 6, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, kAntialiased, 0, "Verdana");
    CFont* oldFont = mem.SelectObject(&m_labelFont);
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(kLabel);

    const RECT range = m_table.GetRange();
    int stepX = 1, stepY = 1;
    m_table.GetGridSteps(stepX, stepY);
    const POINT origin = m_table.GetOrigin();
    // Pixel ends of the value range, which stop the grid lines there instead of at the window's
    // edge. For y, range.top is the lower value and range.bottom the higher.
    const int xMinPx = static_cast<int>(m_table.ToPixelX(static_cast<float>(range.left)));
    const int xMaxPx = static_cast<int>(m_table.ToPixelX(static_cast<float>(range.right)));
    const int yMinPx = static_cast<int>(m_table.ToPixelY(static_cast<float>(range.top)));
    const int yMaxPx = static_cast<int>(m_table.ToPixelY(static_cast<float>(range.bottom)));
    CPen zeroPen(PS_SOLID, 1, kZeroLine), gridPen(PS_SOLID, 1, kGridLine);
    CPen* oldPen = mem.SelectObject(&gridPen);
    char text[16];
    std::vector<int> values;
    VisibleMultiples(range.left, range.right, stepX, static_cast<float>(origin.x), m_table.PixelsPerX(), -kLabelReach,
                     static_cast<float>(size.cx + kLabelReach), values);
    for (int v : values) {
        const int x = static_cast<int>(m_table.ToPixelX(static_cast<float>(v)));
        mem.SelectObject(v == 0 ? &zeroPen : &gridPen);
        mem.MoveTo(x, yMinPx);
        mem.LineTo(x, yMaxPx);
        std::snprintf(text, sizeof text, "%d", v);
        // Centres the label under its line, with its top on the origin's row: a text 30 pixels
        // wide at x = 100 starts at 85.
        mem.TextOut(x - mem.GetTextExtent(text).cx / 2, origin.y, text);
    }
    // Pixel rows count downwards while values grow upwards, hence the negated scale: with the
    // origin at 168 and 2 pixels per unit, value 20 lies at 128.
    VisibleMultiples(range.top, range.bottom, stepY, static_cast<float>(origin.y), -m_table.PixelsPerY(), -kLabelReach,
                     static_cast<float>(size.cy + kLabelReach), values);
    for (int v : values) {
        const int y = static_cast<int>(m_table.ToPixelY(static_cast<float>(v)));
        mem.SelectObject(v == 0 ? &zeroPen : &gridPen);
        mem.MoveTo(xMinPx, y);
        mem.LineTo(xMaxPx, y);
        // The zero row gets its red line but no label, so that it does not double the 0 the x pass
        // writes under its own zero line.
        if (v == 0) continue;
        std::snprintf(text, sizeof text, "%d", v);
        mem.TextOut(origin.x - mem.GetTextExtent(text).cx - 1, y - 8, text);
    }

    // The curve runs flat from the range's left edge to the first point and from the last point
    // to the right edge.
    const CFPointArray& points = m_table.Points();
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    mem.SelectObject(&black);
    // With no points there is neither curve nor box, and points[0] must not be read. Otherwise n
    // points make a line of n + 2 vertices.
    if (!points.IsEmpty()) {
        std::vector<POINT> line;
        line.push_back({xMinPx, static_cast<LONG>(m_table.ToPixelY(points[0].y))});
        for (const CFPoint& p : points)
            line.push_back({static_cast<LONG>(m_table.ToPixelX(p.x)), static_cast<LONG>(m_table.ToPixelY(p.y))});
        line.push_back({xMaxPx, static_cast<LONG>(m_table.ToPixelY(points[points.GetSize() - 1].y))});
        mem.Polyline(line.data(), static_cast<int>(line.size()));
        CBrush outline(RGB(0, 0, 0));
        for (int i = 0; i < points.GetSize(); ++i) {
            const int x = static_cast<int>(m_table.ToPixelX(points[i].x));
            const int y = static_cast<int>(m_table.ToPixelY(points[i].y));
            // The right and bottom edges of a filled or framed rectangle are exclusive, so a point
            // at x = 50 covers columns 47 to 52.
            const RECT box{x - 3, y - 3, x + 3, y + 3};
            if (i == m_table.GetSelected()) mem.FillSolidRect(&box, kSelectedPoint);
            else mem.FrameRect(&box, &outline);
        }
    }
    // The pens are declared after mem and so are destroyed before it; the old pen has to be back
    // in the DC by then, since a selected GDI object must not be deleted.
    mem.SelectObject(oldPen);
    mem.SelectObject(oldFont);
    mem.CopyTo(dc);
}

// Tries the press as a hit on a point, then as an insertion on the curve, and otherwise starts a
// pan. The order matters: a press on an existing point must pick it up and not insert a second one
// there. Both tests take pixels relative to the origin, with y still growing downwards.
void CGraphTableCtrl::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    if (GetCapture() == this) ::ReleaseCapture();
    m_lastX = point.x;
    m_lastY = point.y;
    const POINT origin = m_table.GetOrigin();
    const float a = static_cast<float>(point.x - origin.x), b = static_cast<float>(point.y - origin.y);
    if (m_table.HitTestPoint(a, b) >= 0) {
        m_dragging = 1;
    } else if (m_table.InsertPointAt(a, b) >= 0) {
        // The new point is on screen before the receiver of the notification runs.
        RepaintNow();
        NMHDR header{};
        SendControlNotify(this, &header, CVN_CHANGED);
        ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
        m_dragging = 1;
    } else {
        m_dragging = 0;
    }
    // Taken for a pan as well as for a point: OnMouseMove ignores moves without capture, and with
    // it a drag goes on outside the window.
    SetCapture();
}

void CGraphTableCtrl::OnMouseMove(UINT, CPoint point)
{
    if (GetCapture() != this) return;
    // Windows can send a move without any movement; this keeps such a message from being announced
    // as a change.
    if (point.x == m_lastX && point.y == m_lastY) return;
    const CSize size = ClientSize();
    if (m_dragging) {
        // Only the vertical distance since the last move is passed on, so a drag changes a point's
        // y and not its x.
        m_table.DragSelectedY(point.y - m_lastY, size.cx, size.cy);
        NMHDR header{};
        SendControlNotify(this, &header, CVN_CHANGED);
    } else {
        // Shifts the origin by the mouse's movement: from (100, 50) to (110, 45) it moves 10 right
        // and 5 up, before the clamp limits it.
        POINT origin = m_table.GetOrigin();
        origin.x += point.x - m_lastX;
        origin.y += point.y - m_lastY;
        m_table.SetOrigin(origin);
        m_table.ClampOrigin(size.cx, size.cy);
    }
    m_lastX = point.x;
    m_lastY = point.y;
    RepaintNow();
}

void CGraphTableCtrl::OnLButtonUp(UINT, CPoint)
{
    if (GetCapture() == this) ::ReleaseCapture();
    m_dragging = 0;
}

// Shows the context menu at the pointer. This window is the menu's owner, so the chosen command
// comes back through the message map. The popup belongs to menu, which therefore has to live until
// TrackPopupMenu returns.
void CGraphTableCtrl::OnRButtonDown(UINT, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_GRAPH_TABLE_MENU)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    POINT screen = point;
    ClientToScreen(&screen);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CGraphTableCtrl::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_DELETE) OnDeletePoint();
}

BOOL CGraphTableCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (wnd != this || hitTest != HTCLIENT) return static_cast<BOOL>(Default());
    POINT p{};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    const POINT origin = m_table.GetOrigin();
    const float a = static_cast<float>(p.x - origin.x), b = static_cast<float>(p.y - origin.y);
    UINT id = 0;
    // Points are tested before the curve because they lie on it, and the curve's cursor would
    // otherwise hide theirs.
    if (m_table.FindPoint(a, b) >= 0) id = kPointCursor;
    else if (m_table.IsOverCurve(a, b)) id = kCurveCursor;
    HCURSOR cursor = id ? ::LoadCursor(AfxGetInstanceHandle(), id) : nullptr;
    if (!cursor) return static_cast<BOOL>(Default());
    (void)message;
    ::SetCursor(cursor);
    return TRUE;
}

// Removes the selected point but keeps at least one, so the curve is not emptied here. The
// selection stays at its index, which now holds the next point; after the last of three is removed
// it moves from 2 to 1.
void CGraphTableCtrl::OnDeletePoint()
{
    CFPointArray& points = m_table.Points();
    const int selected = m_table.GetSelected();
    if (points.GetSize() < 2 || selected < 0 || selected >= points.GetSize()) return;
    points.RemoveAt(selected);
    if (selected >= points.GetSize()) m_table.SetSelected(points.GetSize() - 1);
    Changed();
}

// Keeps only the first point, which makes the curve a flat line at that point's y.
void CGraphTableCtrl::OnReset()
{
    CFPointArray& points = m_table.Points();
    if (points.GetSize() < 2) return;
    points.SetSize(1);
    m_table.SetSelected(0);
    Changed();
}

// Zooms by changing the grid step of one axis. Halving truncates, so 20 goes to 10, 5, 2, 1, and
// zooming out again gives 2, 4, 8 and not the same steps.
void CGraphTableCtrl::OnZoom(UINT id)
{
    int x = 1, y = 1;
    m_table.GetGridSteps(x, y);
    const RECT range = m_table.GetRange();
    // In: never below 1. Out: not past the step that already spans the whole range.
    auto zoomIn = [](int step) { return std::max(1, step / 2); };
    // With a span of 255, a step of 160 still doubles to 320, and the next zoom out leaves it
    // there. Doubling in 64 bits and capping at INT_MAX avoids overflow.
    auto zoomOut = [](int step, long long span) {
        return step >= span ? step : static_cast<int>(std::min<long long>(2LL * step, INT_MAX));
    };
    int nx = x, ny = y;
    switch (id) {
    case ID_GRAPH_ZOOM_IN_X: nx = zoomIn(x); break;
    case ID_GRAPH_ZOOM_IN_Y: ny = zoomIn(y); break;
    case ID_GRAPH_ZOOM_OUT_X: nx = zoomOut(x, static_cast<long long>(range.right) - range.left); break;
    case ID_GRAPH_ZOOM_OUT_Y: ny = zoomOut(y, static_cast<long long>(range.bottom) - range.top); break;
    default: return;
    }
    // At either limit nothing changed, so no notification goes out.
    if (nx == x && ny == y) return;
    m_table.SetGridSteps(nx, ny);
    Changed();
}

void CGraphTableCtrl::OnNormalScale()
{
    m_table.SetGridSteps(m_normalStepX, m_normalStepY);
    Changed();
}
