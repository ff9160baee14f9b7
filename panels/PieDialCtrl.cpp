#include "panels/PieDialCtrl.h"

#include "paint/BitmapConvert.h"
#include "panels/EditCtrl.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/Pen.h"

#include <algorithm>
#include <cmath>

BEGIN_MESSAGE_MAP(CPieDialCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BOOL CPieDialCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // A window of its own class: a static control is drawn by the toolkit's label, and the dial
    // it should show would never be painted.
    return CWnd::CreateEx(0, "AfxWnd", "", style | WS_CHILD, rect, parent, id);
}

namespace {

// The disc's radius in a client rectangle: as large as the narrower side allows, with a pixel
// to spare around it.
int DialRadius(const CRect& rc)
{
    return std::max(0, (std::min(rc.Width(), rc.Height()) - 1) / 2 - 1);
}

}  // namespace

int CPieDialCtrl::OnCreate(LPCREATESTRUCT)
{
    CRect rc;
    GetClientRect(&rc);
    radius = DialRadius(rc);
    return 0;
}

void CPieDialCtrl::SetAngle(float degrees)
{
    angle = degrees;
    if (m_hWnd) RedrawWindow();
}

bool CPieDialCtrl::AngleAt(CPoint p, double& degrees) const
{
    CRect rc;
    GetClientRect(&rc);
    const int dx = p.x - (rc.left + rc.right) / 2, dy = p.y - (rc.top + rc.bottom) / 2;
    if (dx == 0 && dy == 0) return false;
    const double s = -dy / std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    const double radians = dx >= 0 ? std::asin(s) : 3.1415925 - std::asin(s);
    degrees = radians * 57.29578;
    if (degrees < 0) degrees += 360;
    return true;
}

CPoint CPieDialCtrl::EndPoint() const
{
    CRect rc;
    GetClientRect(&rc);
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    const double t = angle * 0.017453292;
    CPoint end(static_cast<int>(radius * std::cos(t) + cx + 0.5), static_cast<int>(cy - radius * std::sin(t) + 0.5));
    // An angle of 0 draws a hairline, not a full disc.
    if (end.x == static_cast<int>(radius + cx) && angle < 10) end.y -= 1;
    return end;
}

void CPieDialCtrl::Draw(CDC* dc)
{
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty()) return;
    radius = DialRadius(rc);
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(dc, rc.Width(), rc.Height());
    CBitmap* old = mem.SelectObject(&canvas);
    const COLORREF face = GetButtonFaceColor();
    mem.FillSolidRect(&rc, face);
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    const CPoint end = EndPoint();
    // The dial is a white disc in a dark ring, whatever its angle; the pie from the positive x
    // axis to the angle is filled, and a hand points at the angle. An angle near 0 is then
    // still a dial with its hand, not a hairline.
    const CRect disc(cx - radius, cy - radius, cx + radius + 1, cy + radius + 1);
    CPen ring(PS_SOLID, 1, RGB(0x40, 0x40, 0x40));
    CBrush white(RGB(0xFF, 0xFF, 0xFF));
    CBrush filled(RGB(0x60, 0x90, 0xD8));
    CPen* oldPen = mem.SelectObject(&ring);
    CBrush* oldBrush = mem.SelectObject(&white);
    mem.Ellipse(disc.left, disc.top, disc.right, disc.bottom);
    if (angle >= 1.0) {
        mem.SelectObject(&filled);
        mem.Pie(disc.left, disc.top, disc.right, disc.bottom, cx + radius, cy, end.x, end.y);
    }
    CPen hand(PS_SOLID, 1, RGB(0, 0, 0));
    mem.SelectObject(&hand);
    mem.MoveTo(cx, cy);
    mem.LineTo(end.x, end.y);
    mem.SelectObject(oldBrush);
    mem.SelectObject(oldPen);
    dc->BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

void CPieDialCtrl::OnPaint()
{
    CPaintDC dc(this);
    Draw(&dc);
}

void CPieDialCtrl::Track(CPoint point)
{
    double degrees = angle;
    // A press at the very centre has no direction: the angle stays.
    if (AngleAt(point, degrees)) angle = degrees;
    RedrawWindow();
    if (CWnd* target = GetOwner()) target->SendMessage(ECM_DIALCHANGING, 0, 0);
}

void CPieDialCtrl::OnLButtonDown(UINT, CPoint point)
{
    SetCapture();
    tracking = buttonDown = true;
    Track(point);
}

void CPieDialCtrl::OnMouseMove(UINT, CPoint point)
{
    if (tracking && buttonDown) Track(point);
}

void CPieDialCtrl::OnLButtonUp(UINT, CPoint)
{
    if (!buttonDown) return;
    tracking = buttonDown = false;
    if (GetCapture() == this) ReleaseCapture();
    if (CWnd* target = GetOwner()) target->SendMessage(ECM_DIALCHANGED, 0, 0);
}
