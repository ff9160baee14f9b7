#pragma once

// "ColorBarCtrl": the HSV strip beside the colour field. It varies the coordinate the field keeps
// fixed (value, hue or saturation by the mode), shows it along its longer side and reports the
// colour at its marker's height while dragged.

#include "geometry/ArgbImage.h"
#include "panels/ColorNotify.h"
#include "panels/ColorPalCtrl.h"
#include "platform/Wnd.h"

class CColorBarCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void RebuildPixels();
    // The colour at a client height; false when the strip has no size.
    bool ColourAt(int y, DWORD& colour) const;
    void SetColour(DWORD colour, int keepMarker);
    void SetMode(int newMode, DWORD colour);

    int mode = 0;
    float fixedA = 0.5f;
    float fixedB = 0.5f;
    int markerY = 30;
    CArgbImage pixels;
    bool dragging = false;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()

private:
    CSize ClientSize() const { return PickerClientSize(this); }
    DWORD ColourAtT(float t) const;
    // The marker to the point's height (clamped into the strip) and the colour there to the owner.
    void TrackTo(CPoint point);
};

BOOL RegisterColorBarCtrl(HINSTANCE instance);
