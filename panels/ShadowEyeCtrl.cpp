/*
 * Keeps the cast point twice: in units in m_point and as a pixel position in m_markerX and
 * m_markerY. PlaceMarker turns units into pixels and GetPoint turns pixels back into units. A drag
 * moves only the pixel position, so m_point is stale until GetPoint is called. Both conversions
 * rest on m_inner, which OnCreate sets; a point set before that is kept and placed there.
 */
#include "panels/ShadowEyeCtrl.h"

#include "panels/CustomControls.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Pen.h"

#include <algorithm>

BOOL RegisterShadowEyeCtrl(HINSTANCE)
{
    WNDCLASS wc;
    wc.lpszClassName = "ShadowEyeCtrl";
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.pfnCreateObject = []() -> CWnd* { return new CShadowEyeCtrl; };
    return RegisterControlClass(wc);
}

BEGIN_MESSAGE_MAP(CShadowEyeCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BOOL CShadowEyeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    WNDCLASS wc;
    // Registers the class on first use, so callers of Create need not do it.
    if (!GetClassInfo(nullptr, "ShadowEyeCtrl", &wc)) RegisterShadowEyeCtrl(nullptr);
    return CWnd::CreateEx(0, "ShadowEyeCtrl", "", style | WS_CHILD, rect, parent, id);
}

int CShadowEyeCtrl::OnCreate(LPCREATESTRUCT)
{
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(2, 2);
    m_inner = rc;
    PlaceMarker();
    return 0;
}

void CShadowEyeCtrl::PlaceMarker()
{
    const int l = m_inner.left, t = m_inner.top, r = m_inner.right, b = m_inner.bottom;
    // Eight units span each side, hence the factor 0.125. With l = 2 and r = 102, x = 0 gives 2 +
    // 100 * 4 * 0.125 = 52, the middle.
    m_markerX = static_cast<int>(l + (r - l) * (m_point.x + 4) * 0.125);
    m_markerY = static_cast<int>(t + (b - t) * (m_point.y - 0.5) * 0.125);
}

void CShadowEyeCtrl::SetPoint(const ShadowEyePoint& point)
{
    m_point = point;
    PlaceMarker();
    if (m_hWnd) Invalidate(FALSE);
}

ShadowEyePoint CShadowEyeCtrl::GetPoint()
{
    const int l = m_inner.left, t = m_inner.top, r = m_inner.right, b = m_inner.bottom;
    // The inverse of PlaceMarker: pixel 27 in a field from 2 to 102 gives 25 / 100 * 8 - 4 = -2. A
    // side without length would divide by zero, so its coordinate keeps the last value. As the
    // marker stands on whole pixels, a point can come back slightly changed from SetPoint.
    if (r > l) m_point.x = static_cast<float>(static_cast<double>(m_markerX - l) / (r - l) * 8 - 4);
    if (b > t) m_point.y = static_cast<float>(static_cast<double>(m_markerY - t) / (b - t) * 8 + 0.5);
    return m_point;
}

RECT CShadowEyeCtrl::GetMarkerRect() const
{
    return RECT{m_markerX - 4, m_markerY - 4, m_markerX + 4, m_markerY + 4};
}

void CShadowEyeCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    // At least one pixel each way, so that an empty client area still gets a bitmap.
    bitmap.CreateCompatibleBitmap(&dc, std::max<LONG>(1, rc.Width()), std::max<LONG>(1, rc.Height()));
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    mem.FillSolidRect(&rc, RGB(0, 0, 0));
    DrawControlEdge(&mem, rc, kEdgeSunken);
    {
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        CBrush fill(RGB(255, 0, 0));
        CPen* oldPen = mem.SelectObject(&red);
        CBrush* oldBrush = mem.SelectObject(&fill);
        mem.Ellipse(m_markerX - 4, m_markerY - 4, m_markerX + 4, m_markerY + 4);
        mem.SelectObject(oldBrush);
        mem.SelectObject(oldPen);
    }
    {
        CPen yellow(PS_SOLID, 1, RGB(255, 255, 0));
        CPen* oldPen = mem.SelectObject(&yellow);
        // The first corner is repeated because Polyline does not close the figure.
        const POINT diamond[5] = {{m_markerX, m_markerY - 8}, {m_markerX - 16, m_markerY}, {m_markerX, m_markerY + 8},
                                  {m_markerX + 16, m_markerY}, {m_markerX, m_markerY - 8}};
        mem.Polyline(diamond, 5);
        mem.SelectObject(oldPen);
    }
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap must leave mem before both are destroyed at the end of the function.
    mem.SelectObject(oldBitmap);
}

BOOL CShadowEyeCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (wnd != this || hitTest != HTCLIENT) return static_cast<BOOL>(Default());
    POINT p{};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    // The marker can be grabbed: it shows the moving cursor.
    ::SetCursor(::LoadCursor(nullptr, CRect(GetMarkerRect()).PtInRect(p) ? IDC_SIZEALL : IDC_ARROW));
    (void)message;
    return TRUE;
}

void CShadowEyeCtrl::OnLButtonDown(UINT, CPoint point)
{
    if (GetCapture() == this) ::ReleaseCapture();
    m_pressPos = point;
    // 0 means the marker was hit, -1 that it was missed. A miss takes no capture, so clicking
    // elsewhere in the field neither moves the marker nor notifies.
    m_hit = CRect(GetMarkerRect()).PtInRect(point) ? 0 : -1;
    if (m_hit == 0) SetCapture();
}

void CShadowEyeCtrl::OnMouseMove(UINT, CPoint point)
{
    if (GetCapture() != this || m_hit != 0) return;
    // The std::max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    m_markerX = std::clamp(static_cast<int>(point.x), static_cast<int>(m_inner.left), static_cast<int>(std::max(m_inner.left, m_inner.right)));
    m_markerY = std::clamp(static_cast<int>(point.y), static_cast<int>(m_inner.top), static_cast<int>(std::max(m_inner.top, m_inner.bottom)));
    Invalidate(FALSE);
}

void CShadowEyeCtrl::OnLButtonUp(UINT, CPoint)
{
    // Without the capture no drag began here. A press and release on the marker without a move
    // still notifies.
    if (GetCapture() != this) return;
    ::ReleaseCapture();
    NMHDR header{};
    SendControlNotify(this, &header, SEN_CHANGED);
}
