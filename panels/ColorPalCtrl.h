#pragma once

// "ColorPalCtrl": the two-dimensional HSV field of the colour dialogs. Two of hue, saturation
// and value vary across it and the third (`fixed`) is set from outside; a press and a drag in it
// report the colour under the marker to the parent, which relays it to the strip and the sliders.

#include "geometry/ArgbImage.h"
#include "panels/ColorNotify.h"
#include "platform/Wnd.h"

#include <functional>

class CDC;

// The field's modes (the strip numbers them the same way).
enum PalMode { kPalHueSaturation = 0, kPalSaturationValue = 1, kPalHueValue = 2 };

// The pointer clamped into a w x h client area.
CPoint ClampToClient(CPoint point, CSize size);
// A picker's client size, never negative.
CSize PickerClientSize(const CWnd* picker);
// Paints a picker: its 0x00RRGGBB pixels made opaque on a memory bitmap, the marker drawn there
// by `marker` with the white one-pixel pen selected, then the whole copied to the window.
void PaintPickerPixels(CWnd* picker, const CArgbImage& pixels, const std::function<void(CDC& dc)>& marker);
// The colour under a picker's marker, picked or being dragged, to the owner (NM_COLORTRACK).
void SendPickerTrack(CWnd* picker, DWORD colour);
// The end of a drag in a picker: the capture goes and NM_COLORTRACKEND tells the owner.
void EndPickerDrag(CWnd* picker, bool& dragging);

class CColorPalCtrl : public CWnd {
public:
    static constexpr UINT kMenuId = 168;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Rebuilds the pixels for the client size; a zero-size field has none.
    void RebuildPixels();
    // The field's width x height pixels for a mode and fixed coordinate (every colour change).
    static void BuildPixels(int mode, float fixed, int width, int height, CArgbImage& out);
    // The colour at a client point (alpha 0); false when the field has no size.
    bool ColourAt(int x, int y, DWORD& colour) const;
    void SetColour(DWORD colour, int keepMarker);
    void SetMode(int newMode, DWORD colour);

    int mode = kPalHueSaturation;
    float fixed = 0.9f;
    int markerX = 0;
    int markerY = 0;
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
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    CSize ClientSize() const { return PickerClientSize(this); }
    // The marker to the point (clamped into the field) and the colour there to the owner.
    void TrackTo(CPoint point);
};

BOOL RegisterColorPalCtrl(HINSTANCE instance);
