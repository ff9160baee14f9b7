#pragma once

// "HistogramCtrl": a read-only grey-level histogram of an image, one black bar per level over
// 256 columns stretched to the control. Shows nothing until an image is set.

#include "geometry/ArgbImage.h"
#include "platform/Wnd.h"

#include <array>

class CHistogramCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetImage(const CArgbImage& image);

    // The grey level of each pixel, (30 R + 59 G + 11 B) / 100, counted in 256 bins.
    static std::array<int, 256> GreyHistogram(const CArgbImage& image);
    // The 256 x height picture of the bars (button face behind black bars); false when no image.
    bool RenderBars(int height, CArgbImage& out) const;

    CArgbImage image;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

BOOL RegisterHistogramCtrl(HINSTANCE instance);
