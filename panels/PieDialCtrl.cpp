#include "panels/PieDialCtrl.h"

#include "paint/BitmapConvert.h"
#include "panels/EditCtrl.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/Pen.h"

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

int CPieDialCtrl::OnCreate(LPCREATESTRUCT)
{
    CRect rc;
    GetClientRect(&rc);
    radius = rc.Width() / 2 - 5;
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
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(dc, rc.Width(), rc.Height());
    CBitmap* old = mem.SelectObject(&canvas);
    const COLORREF face = GetButtonFaceColor();
    mem.FillSolidRect(&rc, face);
    CRect pie(rc);
    pie.DeflateRect(4, 4);
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    const CPoint end = EndPoint();
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(face);
    CPen* oldPen = mem.SelectObject(&pen);
    CBrush* oldBrush = mem.SelectObject(&brush);
    mem.Pie(pie.left, pie.top, pie.right, pie.bottom, static_cast<int>(radius + cx), cy, end.x, end.y);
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
