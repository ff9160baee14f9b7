/*
 * An owner-drawn button that shows one image of a strip and flips between a raised and a sunken
 * state on each click. SetImages and SetFrame choose the picture, DrawItem paints it, and the
 * mouse handlers keep the toggle state and notify the parent.
 */
#include "panels/AnimateBtn.h"

#include "paint/BitmapConvert.h"
#include "panels/CustomControls.h"
#include "panels/OffscreenDC.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"

BOOL RegisterAnimateBtnCtrl(HINSTANCE)
{
    return RegisterControlClass(SystemButtonControlClass("AnimateBtnClass", []() -> CWnd* { return new CAnimateBtn; }));
}

BEGIN_MESSAGE_MAP(CAnimateBtn, CButton)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CAnimateBtn::CAnimateBtn() = default;

BOOL CAnimateBtn::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Unlike the instances that the class factory makes with new, an object set up here has auto
    // deletion switched off.
    SetAutoDelete(false);
    return CWnd::CreateEx(0, WC_BUTTON, caption ? caption : "", style | WS_CHILD | BS_OWNERDRAW, rect, parent, id);
}

BOOL CAnimateBtn::PreCreateWindow(CREATESTRUCT& cs)
{
    // The button draws itself whatever style its template gave it.
    cs.style = (cs.style & ~static_cast<LONG>(BS_TYPEMASK)) | static_cast<LONG>(BS_OWNERDRAW);
    return CButton::PreCreateWindow(cs);
}

int CAnimateBtn::OnCreate(LPCREATESTRUCT)
{
    AfxRouteControlInput(this);
    AfxSetWindowToolTip(this, GetWindowText());
    return 0;
}

BOOL CAnimateBtn::SetImages(int cx, int cy, CBitmap* strip)
{
    // The old images go first, so a call that fails does not bring them back; with an empty list
    // DrawItem paints just the face and the edge.
    images.DeleteImageList();
    if (cx <= 0 || cy <= 0 || !images.Create(cx, cy, ILC_COLOR32, 0, 4)) return FALSE;
    if (strip && images.Add(strip, static_cast<CBitmap*>(nullptr)) < 0) return FALSE;
    if (m_hWnd) RedrawWindow();
    return TRUE;
}

void CAnimateBtn::SetFrame(int value)
{
    frame = value;
    if (m_hWnd) RedrawWindow();
}

void CAnimateBtn::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = item ? CDC::FromHandle(item->hDC) : nullptr;
    if (!dc) return;
    const CRect rc(item->rcItem);
    if (rc.IsRectEmpty()) return;
    // Drawn off screen from (0, 0) and copied to the item's corner in one go, which avoids
    // flicker.
    COffscreenDC mem(dc, rc.Width(), rc.Height());
    const CRect local(0, 0, rc.Width(), rc.Height());
    mem.FillSolidRect(&local, GetButtonFaceColor());
    if (const int count = images.GetImageCount(); count > 0) {
        // Wraps any frame number into 0..count-1, negatives included: with 4 images, 5 shows 1,
        // and -1 gives (-1 + 4) % 4 = 3.
        const int shown = ((frame % count) + count) % count;
        images.Draw(&mem, shown, POINT{0, 0}, ILD_NORMAL);
    }
    DrawControlEdge(&mem, local, toggled ? kEdgeSunken : kEdgeRaised);
    mem.CopyTo(dc, rc.left, rc.top);
}

void CAnimateBtn::OnLButtonDown(UINT, CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    pressed = rc.PtInRect(point) != FALSE;
    Default();
}

void CAnimateBtn::OnLButtonUp(UINT, CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    // A click needs both press and release inside the button. The flag is read and cleared before
    // Default(), during which other messages may be handled.
    const bool click = pressed && rc.PtInRect(point);
    pressed = false;
    Default();
    if (!click || !m_hWnd) return;
    // Flipped before the notification so that the parent sees the new state. Its handler may
    // destroy the window, hence the second m_hWnd test.
    toggled = !toggled;
    NMHDR header{};
    SendControlNotify(this, &header, ABN_TOGGLE, GetParent());
    if (m_hWnd) RedrawWindow();
}
