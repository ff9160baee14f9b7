#pragma once

// The two rulers along the canvas, graduated in scene units at the view's zoom and pan, with a
// marker line that follows the mouse, and the blank corner between them.

#include "platform/Bitmap.h"
#include "platform/View.h"

#include <string>
#include <vector>

// One tick of a ruler scale, in pixels from the span's start.
struct CRulerTick {
    int q = 0;
    int length = 0;
    double value = 0.0;
    bool labelled = false;
};

struct CRulerScale {
    int labelRoom = 0;     // pixels a label needs
    double majorStep = 0;  // scene units between labelled ticks
    double pixelsPerUnit = 0;
    std::vector<CRulerTick> ticks;
};

// The ticks of a ruler span: its pixel ends, its thickness, where its pixel 0 lies beyond the
// project's origin, the zoom, the label text size and the label reference. A zoom of 0 or less,
// or an empty span, gives no ticks.
CRulerScale ComputeRulerScale(int spanStart, int spanEnd, int thickness, int origin, float zoom, int textSize,
                              int reference);
// The label of a tick value: whole thousands from 2000 on as "3k"; no sign.
std::string RulerLabel(double value);

class CRulerView : public CView {
    DECLARE_DYNCREATE(CRulerView)
public:
    CRulerView();
    ~CRulerView() override;

    void OnDraw(CDC* dc) override;
    // which 3: the marker moves to x (horizontal ruler) or y (vertical one); 2 redraws the
    // horizontal ruler at once, 1 the vertical one; anything else repaints it later.
    void Update(int which, int originX, int originY, int x, int y, int unused1, int unused2, float zoom);
    void DrawScale(CDC* dc, int textSize, int left, int top, int right, int bottom, float zoom, int reference);

    void SetOrientation(int horizontal) { m_orientation = horizontal; }
    int GetOrientation() const { return m_orientation; }
    int GetOriginX() const { return m_originX; }
    int GetOriginY() const { return m_originY; }
    float GetZoom() const { return m_zoom; }
    // Where the marker line is (-1 when none is on the drawing).
    int GetMarker() const;
    // The ruler's picture as shown (tests).
    const CBitmap& GetImage() const { return m_image; }

protected:
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnSetFocus(CWnd* old);
    DECLARE_MESSAGE_MAP()

private:
    void Render();
    void InvertMarker(int at);
    void Present(CDC* dc);

    int m_orientation = 1;
    int m_originX = 0;
    int m_originY = 0;
    int m_markerX = -1;
    int m_markerY = -1;
    int m_unused1 = 100;
    int m_unused2 = 100;
    float m_zoom = 1.0f;
    CBitmap m_image;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
};

class CRulerCornerView : public CView {
    DECLARE_DYNCREATE(CRulerCornerView)
public:
    void OnDraw(CDC* dc) override;

protected:
    afx_msg void OnSetFocus(CWnd* old);
    DECLARE_MESSAGE_MAP()
};
