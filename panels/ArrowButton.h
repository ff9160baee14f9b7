#pragma once

// The small owner-drawn buttons of "EditCtrl": the up and down spin buttons and the drop-down
// button. They tell their parent when they go down and up (ABN_PRESSED, ABN_RELEASED), which
// drives the spin repeat and the drop-down slider.

#include "platform/Button.h"
#include "platform/MessageMap.h"

constexpr UINT ABN_PRESSED = 1028;
constexpr UINT ABN_RELEASED = 1029;

class CDC;

// Draws a button's face: device context, client rectangle, draw-item record, popup-open flag.
using ArrowDrawRoutine = void (*)(CDC* dc, const RECT& rect, const DRAWITEMSTRUCT* item, int popupOpen);

void DrawDropArrow(CDC* dc, const RECT& rect, const DRAWITEMSTRUCT* item, int popupOpen);
void DrawUpArrow(CDC* dc, const RECT& rect, const DRAWITEMSTRUCT* item, int popupOpen);
void DrawDownArrow(CDC* dc, const RECT& rect, const DRAWITEMSTRUCT* item, int popupOpen);

// Rings of a bevel, right and bottom inclusive: colour A on the left and top, B on the right and
// bottom, ring i inset by i.
void DrawBevel(CDC* dc, int left, int top, int right, int bottom, COLORREF colourA, COLORREF colourB, int width);

class CArrowButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    int m_spinMode = 0;
    ArrowDrawRoutine m_draw = DrawDropArrow;
    int m_popupOpen = 0;
    int m_pressNotified = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
