/*
 * Paints the small arrow buttons and tells their parent when they go down and up. DrawItem hands
 * the face to the routine in m_draw; the three arrow routines only work out their corners and
 * share DrawArrowFace for the bevel, triangle and focus frame. The notifications hang on the
 * selected state seen while drawing, and m_pressNotified lets a release be sent only after a press
 * was.
 */
#include "panels/ArrowButton.h"

#include "panels/CustomControls.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Pen.h"

void DrawBevel(CDC* dc, int left, int top, int right, int bottom, COLORREF colourA, COLORREF colourB, int width)
{
    if (!dc) return;
    CPen penA(PS_SOLID, 1, colourA), penB(PS_SOLID, 1, colourB);
    // This first call is made for its result, the caller's pen, which must be back in the context
    // before the two local pens are destroyed.
    CPen* old = dc->SelectObject(&penA);
    for (int i = 0; i < width; ++i) {
        dc->SelectObject(&penA);
        dc->MoveTo(left + i, bottom - i);
        dc->LineTo(left + i, top + i);
        dc->LineTo(right - i, top + i);
        dc->SelectObject(&penB);
        dc->LineTo(right - i, bottom - i);
        dc->LineTo(left + i, bottom - i);
    }
    dc->SelectObject(old);
}

namespace {

// The scheme all three faces share; `triangle` holds the arrow's three corners.
void DrawArrowFace(CDC* dc, const RECT& rect, const DRAWITEMSTRUCT* item, const POINT (&triangle)[3])
{
    if (!dc || !item) return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        if (selected) {
            DrawBevel(dc, rect.left, rect.top, rect.right, rect.bottom, RGB(0, 0, 0), RGB(255, 255, 255), 1);
        } else {
            DrawBevel(dc, rect.left, rect.top, rect.right, rect.bottom, RGB(255, 255, 255), RGB(0, 0, 0), 1);
            // The triangle is filled only on a whole draw of a button that is up; a select-only
            // draw changes just the bevel.
            if (item->itemAction & ODA_DRAWENTIRE) {
                CBrush grey(RGB(0x60, 0x60, 0x60));
                CBrush* old = dc->SelectObject(&grey);
                dc->Polygon(triangle, 3);
                dc->SelectObject(old);
            }
        }
    }
    if (item->itemAction & ODA_FOCUS) {
        CRect focus(rect);
        focus.DeflateRect(10, 10);
        // DrawFocusRect inverts pixels, so a second draw at the same place, when the focus leaves,
        // removes the frame.
        dc->DrawFocusRect(&focus);
    }
}

}  // namespace

void DrawDropArrow(CDC* dc, const RECT& rect, const DRAWITEMSTRUCT* item, int popupOpen)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const int a = w / 2 - 1;
    // The tip points right: at 16 by 16, a is 7 and the corners are (11, 8), (4, 1) and (4, 15).
    const POINT triangle[3] = {{3 * w / 4 - 1, h / 2}, {3 * w / 4 - 1 - a, h / 2 - a}, {3 * w / 4 - 1 - a, h / 2 + a}};
    DrawArrowFace(dc, rect, item, triangle);
    if (dc) DrawControlEdge(dc, rect, popupOpen ? kEdgeSunken : kEdgeRaised);
}

void DrawUpArrow(CDC* dc, const RECT& rect, const DRAWITEMSTRUCT* item, int)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const int c = 2 * h / 4;
    // At 16 by 16, c is 8: the tip is (8, 4) and the base runs from (0, 12) to (16, 12).
    const POINT triangle[3] = {{w / 2, h / 4}, {w / 2 - c, h / 4 + c}, {w / 2 + c, h / 4 + c}};
    DrawArrowFace(dc, rect, item, triangle);
}

void DrawDownArrow(CDC* dc, const RECT& rect, const DRAWITEMSTRUCT* item, int)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const int c = 2 * h / 4;
    // The up arrow mirrored: at 16 by 16 the tip is (8, 12) and the base lies at y = 4.
    const POINT triangle[3] = {{w / 2, h - h / 4}, {w / 2 - c, h - h / 4 - c}, {w / 2 + c, h - h / 4 - c}};
    DrawArrowFace(dc, rect, item, triangle);
}

BEGIN_MESSAGE_MAP(CArrowButton, CButton)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

int CArrowButton::OnCreate(LPCREATESTRUCT)
{
    AfxRouteControlInput(this);
    return 0;
}

void CArrowButton::OnLButtonDown(UINT, CPoint)
{
    if (!m_spinMode) {
        // Set before the redraw, so that DrawDropArrow already paints the sunken edge; the
        // button's own press handling follows in Default.
        m_popupOpen = 1;
        RedrawWindow();
    }
    Default();
}

void CArrowButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect rc;
    GetClientRect(&rc);
    if (m_draw) m_draw(dc, rc, item, m_popupOpen);
    // Select-only and focus-only draws end here: the parent is notified from whole draws alone.
    if (!(item->itemAction & ODA_DRAWENTIRE)) return;
    NMHDR header{};
    if (item->itemState & ODS_SELECTED) {
        // The desktop repaints a held button whenever it likes; the press is told once.
        if (m_pressNotified) return;
        m_pressNotified = 1;
        SendControlNotify(this, &header, ABN_PRESSED, GetParent());
    } else if (m_pressNotified) {
        m_pressNotified = 0;
        SendControlNotify(this, &header, ABN_RELEASED, GetParent());
    }
}
