#pragma once

// "VaryColorBar": the ramp editor of the gradient page. Colour stops sit below the ramp and can
// be dragged (pushing their neighbours, never passing them), midpoints above it move between
// their two stops, a press in the strip under the ramp adds a stop; every finished change goes
// to the parent as a gradient FillNotify.

#include "geometry/ArgbImage.h"
#include "paint/Gradient.h"
#include "panels/ColorNotify.h"
#include "platform/Dialog.h"

#include <vector>

struct GradientStop {
    float pos = 0;
    DWORD colour = 0;
    float mid = 0;  // where between the previous stop and this one the colours mix half and half
};

class CVaryColorBar : public CWnd {
public:
    static constexpr UINT kMenuId = 1218;
    static constexpr UINT kEditColorCmd = 33009;
    static constexpr UINT kAddColorCmd = 33007;
    static constexpr UINT kRemoveColorCmd = 33008;
    static constexpr int kMidpointBase = 1024;
    static constexpr UINT kStopCursor = 243;   // over a stop
    static constexpr UINT kAddCursor = 30989;  // over the strip where a click adds a stop
    static constexpr int kPageSwatchId = 362;

    CVaryColorBar();
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetGradient(const CGradient& ramp);
    void GetGradient(CGradient& out) const;

    // Geometry in client pixels.
    CRect RampRect() const;
    int StopX(int i) const;
    int MidX(int i) const;
    CRect StopMarker(int i) const;
    CRect MidMarker(int i) const;
    CRect AddStrip() const;
    int HitTest(CPoint p) const;

    void AddStop(int x);
    void RemoveSelected();
    bool CanAddAt(CPoint p) const;
    bool CanRemove() const;
    // Runs a command of menu 1218 as if chosen at the remembered point.
    void RunCommand(UINT id);
    // The ramp over its checkerboard, the size of the ramp rectangle (what every repaint draws).
    void RenderRamp(CArgbImage& out) const;
    // The same for any ramp at w x h: a flat left-to-right copy over the checkerboard.
    static void RenderRampPixels(const CGradient& gradient, int w, int h, CArgbImage& out);

    CGradient gradient;
    std::vector<GradientStop> stops;
    int selected = -1;
    bool dragging = false;
    CPoint lastPoint{0, 0};
    CPoint menuPoint{0, 0};

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void Rebuild();
    void EndDrag();
    void SendChange(int subCode, DWORD colour, int index);
    DWORD SelectedStopColour() const;
};

BOOL RegisterVaryColorBar(HINSTANCE instance);
void DDX_VaryColorBar(CDataExchange* dx, int id, CGradient& gradient);
