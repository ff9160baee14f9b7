#pragma once

// The drop-down slider of a numeric field: a borderless popup with one slider over the field's
// range, opened under the field's arrow so that the value can be dragged. It closes on a click
// outside it or when it loses activation; what was dragged stays.

#include "platform/Dialog.h"

class CEditCtrl;

class CEditSliderWnd : public CDialog {
public:
    static constexpr UINT kTemplateId = 1424;
    static constexpr UINT kSliderId = 192;

    explicit CEditSliderWnd(CEditCtrl* edit);

    // Runs the popup with the slider position of the field's value under the screen point.
    INT_PTR DoModalAt(POINT screenPoint);

    // Where a w x h popup goes for the value v of [min, max] asked at (x, y) on a screen.
    static POINT Placement(double v, double minimum, double maximum, POINT at, SIZE popup, SIZE screen);

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CEditCtrl* m_edit = nullptr;
    POINT m_at{};
};
