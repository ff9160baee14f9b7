#pragma once

// The colour ramp of the program: up to 256 colour stops with positions and midpoints, a repeat
// count, a direction and a kind. Fills, decoration styles, particle colours and the ramp editors
// hold it by value; RenderGradient turns it into pixels. Also the two colour helpers that every
// interpolation of the program uses.

#include "geometry/FPoint.h"
#include "platform/WinTypes.h"

#include <memory>

class CArchive;

class CGradient {
public:
    static constexpr int kMaxStops = 256;

    // Kinds: 0 "Line", 1 "Circle", 2 "Angle", 3 to 6 the contour kinds "Radial  ( Liner )",
    // "Radial  ( Circle Up )", "Radial  ( Circle Down)", "Radial  ( Smooth )".
    enum Kind { kLine = 0, kCircle = 1, kAngle = 2, kRadialLiner = 3, kRadialCircleUp = 4, kRadialCircleDown = 5,
                kRadialSmooth = 6 };

    // The default ramp: blue, green, red, yellow, cyan at 0, 0.25, 0.5, 0.75, 0.9; 45 degrees.
    // Unused stop slots hold colour 0 and the control points are 0, so equality is defined.
    CGradient();

    // Stop count, then per used stop its colour, position and (but for the last) its midpoint;
    // then repeat, direction, straight-repeat flag, kind, the control points and the reserved
    // word. Slots beyond the stop count keep what they held. A stop count outside 1..256 fails
    // the read and leaves the ramp as it was; a repeat count below 1 is read as 1.
    void Serialize(CArchive& ar);

    // Every field compared as 32-bit patterns, unused stop slots included.
    bool operator==(const CGradient& other) const;

    DWORD colors[kMaxStops];
    float positions[kMaxStops];
    float midpoints[kMaxStops - 1];
    WORD count = 5;
    int repeat = 1;
    float direction = 45.0f;
    int straightRepeat = 0;
    int kind = 0;
    int reserved = 0;
    CFPoint controls[4];
};

// out = a + trunc(t (b - a)) per channel, modulo 256; out is left untouched when t is outside
// 0..1 or not a number.
void LerpColor(DWORD a, DWORD b, DWORD& out, float t);
// n entries from c0 to c1, the inner ones c0 + j (c1 - c0) / (n - 1) per channel; one entry is
// the channels' mean (c0 + c1) >> 1.
void FillColorSpan(DWORD* out, DWORD c0, DWORD c1, int n);
// Stop by stop blend of two ramps into out (which holds a copy of one of them): colours, positions
// and midpoints of the first min(a.count, b.count) stops, and that stop count.
void TweenGradient(const CGradient& a, const CGradient& b, float t, CGradient& out);
// width x height pixels of the ramp, rows top to bottom. Kinds outside 0..6 render as kind 0.
std::unique_ptr<DWORD[]> RenderGradient(int width, int height, const CGradient& gradient);
