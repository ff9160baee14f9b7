#pragma once

// The timeline's one mapping between frames and pixels, and the time ruler drawn along the
// bottom of the timeline window with the current-frame line and marker over it.
//
// The zoom is a scale s from 1 to 16 frames per 20 pixels; frame 0 lies at x = 20 before the
// horizontal scroll offset is taken off.

#include "platform/Font.h"
#include "platform/WinTypes.h"

#include <string>

class CDC;

// Font request values the ruler and the rows ask for.
constexpr unsigned char kOutlinePrecision = 8;      // OUT_OUTLINE_PRECIS
constexpr unsigned char kDefaultClipPrecision = 0;  // CLIP_DEFAULT_PRECIS
constexpr unsigned char kAntialiasedQuality = 4;    // ANTIALIASED_QUALITY
constexpr unsigned char kDefaultPitch = 0;          // DEFAULT_PITCH

// trunc(trunc(f x 160 / s) / 8) + 20.
int FrameToX(int frame, int scale);
// trunc((x - 20) x s x 8 / 160): not an exact inverse of FrameToX at scales that don't divide 20.
int XToFrame(int x, int scale);
// The ruler's label of a value: whole thousands from 2000 on read "2k", "3k" ...
std::string TimeScaleLabel(int value);
// The least distance between two ruler labels, in pixels, at a scale.
int TimeScaleLabelSpacing(int scale);

class CTimeScale {
public:
    CTimeScale();

    void Set(int scale, int scrollX, int currentX, const RECT& rect);
    // Ticks and labels, then the current-frame line and marker.
    void Draw(CDC* dc);
    // The marker's box in window coordinates, for hit tests.
    RECT GetMarkerRect() const;

    // How many ticks the last Draw put down (tests read it).
    int GetLastTickCount() const { return m_lastTicks; }

    RECT rect{};
    int scrollX = 0;
    int scale = 1;
    int currentX = 0;

private:
    void DrawTicks(CDC* dc, int charWidth, int x0, int x1, int y0, int y1, double unit, int largest);
    static void DrawMarker(CDC* dc, int l, int t, int r, int b);

    CFont m_font;
    int m_lastTicks = 0;
};
