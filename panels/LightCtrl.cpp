/*
 * Shows the eye and up to three lights as small marks on a flat field and lets the mouse drag
 * them. The shared state is m_pos, the pixel places: SetLights fills it from scene values, the
 * mouse handlers change it, Draw and HitTest read it, and GetLights turns it back into values. All
 * conversions go through m_inner, which OnCreate measures, so the window must exist before
 * SetLights can place anything.
 */
#include "panels/LightCtrl.h"

#include "panels/CustomControls.h"
#include "panels/OffscreenDC.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/Pen.h"
#include "platform/WinApp.h"

#include <algorithm>

namespace {

constexpr UINT kItemCursor = 116;
constexpr COLORREF kGround = 0xC4C4C4;
constexpr COLORREF kCentre = 0x6A6A6A;
// A COLORREF keeps red in its lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
constexpr COLORREF kEyeColour = 0x0000FF;      // red
constexpr COLORREF kEyeDiamond = 0x00FFFF;     // yellow
constexpr COLORREF kLightRings[3] = {0x0000FF, 0x00FF00, 0xFF0000};  // red, green, blue

}  // namespace

BOOL RegisterLightCtrl(HINSTANCE)
{
    WNDCLASS wc;
    wc.lpszClassName = "LightCtrl";
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.pfnCreateObject = []() -> CWnd* { return new CLightCtrl; };
    return RegisterControlClass(wc);
}

BEGIN_MESSAGE_MAP(CLightCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL CLightCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, "LightCtrl", RegisterLightCtrl, style, rect, parent, id);
}

// The 2-pixel margin leaves room for the sunken edge. Until this has run m_inner is all zeros and
// ToPixel puts every item at 0,0.
int CLightCtrl::OnCreate(LPCREATESTRUCT)
{
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(2, 2);
    m_inner = rc;
    return 0;
}

// Maps -10..10 linearly onto the inner rectangle, with y growing downwards, and cuts off the
// fraction. With left 2 and right 202, x = 0 gives 2 + 200 * 0.5 = 102 and x = 10 gives 202.
// Values outside the range are not clamped here.
POINT CLightCtrl::ToPixel(float x, float y) const
{
    const double l = m_inner.left, t = m_inner.top, r = m_inner.right, b = m_inner.bottom;
    return POINT{static_cast<LONG>(l + (r - l) * (x + 10) * 0.05), static_cast<LONG>(t + (b - t) * (y + 10) * 0.05)};
}

// A rectangle with no width or height reads every place back as its lowest value.
float CLightCtrl::ToValueX(int pixel) const
{
    // The inverse of ToPixel; the cast to double keeps the division from being an integer one.
    // With left 2 and width 200, pixel 102 gives 0 and pixel 103 gives 0.1, so one pixel is the
    // finest step.
    const int w = m_inner.right - m_inner.left;
    return w ? static_cast<float>(static_cast<double>(pixel - m_inner.left) / w * 20 - 10) : -10.0f;
}

float CLightCtrl::ToValueY(int pixel) const
{
    const int h = m_inner.bottom - m_inner.top;
    return h ? static_cast<float>(static_cast<double>(pixel - m_inner.top) / h * 20 - 10) : -10.0f;
}

void CLightCtrl::SetLights(const CLight lights[3], const CVector3f& eye)
{
    for (int i = 0; i < 3; ++i) {
        m_lights[i].enabled = lights[i].enabled;
        m_lights[i].type = lights[i].type;
        m_lights[i].position = lights[i].position;
        m_lights[i].red = lights[i].red;
        m_lights[i].green = lights[i].green;
        m_lights[i].blue = lights[i].blue;
        m_pos[i + 1] = ToPixel(lights[i].position.x, lights[i].position.y);
    }
    // The whole eye is kept, but only x and y decide its place.
    m_eye = eye;
    m_pos[0] = ToPixel(eye.x, eye.y);
    if (GetSafeHwnd()) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

// Values come from the pixel places, so even an item nobody dragged comes back rounded to the
// pixel grid: on a 200-pixel field 0.05 goes in and 0 comes out.
void CLightCtrl::GetLights(CLight lights[3], CVector3f& eye) const
{
    for (int i = 0; i < 3; ++i) {
        lights[i].position.x = ToValueX(m_pos[i + 1].x);
        lights[i].position.y = ToValueY(m_pos[i + 1].y);
    }
    eye.x = ToValueX(m_pos[0].x);
    eye.y = ToValueY(m_pos[0].y);
}

// The first match wins, so where marks overlap the eye hides the lights and a lower light hides a
// higher one. PtInRect leaves out the right and bottom edges: an item at x = 50 is hit from 46 to
// 53.
LightItem CLightCtrl::HitTest(const POINT& p) const
{
    for (int i = 0; i < 4; ++i) {
        const RECT box{m_pos[i].x - 4, m_pos[i].y - 4, m_pos[i].x + 4, m_pos[i].y + 4};
        if (CRect(box).PtInRect(p)) return static_cast<LightItem>(i);
    }
    return LightItem::None;
}

void CLightCtrl::Draw(CDC* dc)
{
    CRect rc;
    GetClientRect(&rc);
    // Everything is composed off-screen and copied once; with OnEraseBkgnd doing nothing, a drag
    // repaints without flicker.
    COffscreenDC mem(dc, rc.Width(), rc.Height());
    mem.FillSolidRect(&rc, kGround);
    DrawControlEdge(&mem, rc, kEdgeSunken);
    {
        // Marks value 0,0 with a block about a twentieth of the field on each side: a 200-pixel
        // width gives a half width of 5.
        const int cx = (m_inner.left + m_inner.right) / 2, cy = (m_inner.top + m_inner.bottom) / 2;
        const int hw = (m_inner.right - m_inner.left) / 40, hh = (m_inner.bottom - m_inner.top) / 40;
        const RECT centre{cx - hw, cy - hh, cx + hw, cy + hh};
        mem.FillSolidRect(&centre, kCentre);
    }
    {
        const POINT e = m_pos[0];
        CPen red(PS_SOLID, 1, kEyeColour);
        CBrush fill(kEyeColour);
        // Only the first SelectObject of each kind returns the original object. It must go back in
        // before the local pens and brush are destroyed.
        CPen* oldPen = mem.SelectObject(&red);
        CBrush* oldBrush = mem.SelectObject(&fill);
        mem.Ellipse(e.x - 4, e.y - 4, e.x + 4, e.y + 4);
        CPen yellow(PS_SOLID, 1, kEyeDiamond);
        mem.SelectObject(&yellow);
        const POINT diamond[5] = {{e.x, e.y - 8}, {e.x - 16, e.y}, {e.x, e.y + 8}, {e.x + 16, e.y}, {e.x, e.y - 8}};
        mem.Polyline(diamond, 5);
        mem.SelectObject(oldBrush);
        mem.SelectObject(oldPen);
    }
    for (int i = 0; i < 3; ++i) {
        if (!m_lights[i].enabled) continue;
        const POINT p = m_pos[i + 1];
        const RECT square{p.x - 4, p.y - 4, p.x + 4, p.y + 4};
        // Colour parts run from 0 to 1 and are scaled to bytes, so 0.5 becomes 127.
        mem.FillSolidRect(&square, RGB(static_cast<int>(m_lights[i].red * 255), static_cast<int>(m_lights[i].green * 255),
                                       static_cast<int>(m_lights[i].blue * 255)));
        // The ring's colour tells which light it is, whatever colour the light itself has.
        const RECT ring{p.x - 6, p.y - 6, p.x + 6, p.y + 6};
        CBrush outline(kLightRings[i]);
        mem.FrameRect(&ring, &outline);
    }
    mem.CopyTo(dc);
}

void CLightCtrl::OnPaint()
{
    CPaintDC dc(this);
    Draw(&dc);
}

void CLightCtrl::OnLButtonDown(UINT, CPoint point)
{
    if (GetCapture() == this) ::ReleaseCapture();
    // A miss stores None, which also clears an earlier selection.
    m_selected = HitTest(point);
    if (m_selected == LightItem::None) return;
    SetCapture();
    m_dragStart = point;
    m_itemAtPress = m_pos[static_cast<int>(m_selected)];
}

void CLightCtrl::OnMouseMove(UINT, CPoint point)
{
    if (GetCapture() != this || m_selected == LightItem::None) return;
    POINT& p = m_pos[static_cast<int>(m_selected)];
    // The item's centre jumps to the pointer; the grab offset is not kept. Captured coordinates
    // can lie outside the window, and clamping holds the values read back within -10..10. The
    // std::max keeps the upper bound from falling below the lower one, which std::clamp requires.
    p.x = std::clamp(point.x, m_inner.left, std::max(m_inner.left, m_inner.right));
    p.y = std::clamp(point.y, m_inner.top, std::max(m_inner.top, m_inner.bottom));
    Invalidate(FALSE);
    UpdateWindow();
}

void CLightCtrl::OnLButtonUp(UINT, CPoint)
{
    if (GetCapture() != this) return;
    ::ReleaseCapture();
    if (m_selected == LightItem::None) return;
    const POINT now = m_pos[static_cast<int>(m_selected)];
    // A click without movement, or a drag back to the start, sends no notification. The selection
    // itself stays after the release.
    if (now.x == m_itemAtPress.x && now.y == m_itemAtPress.y) return;
    NMHDR header{};
    SendControlNotify(this, &header, LCN_MOVED);
}

BOOL CLightCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT)
{
    if (wnd != this || hitTest != HTCLIENT) return static_cast<BOOL>(Default());
    POINT p{};
    ::GetCursorPos(&p);
    // GetCursorPos gives screen coordinates, while HitTest needs client ones.
    ScreenToClient(&p);
    HCURSOR cursor = HitTest(p) != LightItem::None ? ::LoadCursor(AfxGetInstanceHandle(), kItemCursor) : nullptr;
    ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}
