#pragma once

// Turns and scales a brush dab on the CPU, once per dab while a stroke runs: the transformed
// outline of the source rectangle is scan-converted with an edge table and every covered pixel
// takes the nearest source pixel through the inverse transform. No filtering: it has to keep up
// with every dab of a fast stroke.

#include "geometry/FPoint.h"
#include "platform/WinTypes.h"

#include <cstddef>

class CArgbImage;
class CMaskImage;

// The four corners of a transformed rectangle.
struct CQuad {
    CFPoint p[4];
};

// The integer bounds of a quad: left and top truncated toward zero, right and bottom rounded up.
RECT QuadBounds(const CQuad& quad);

class CStampTransformer {
public:
    // dst gets the source turned by `angle` degrees and scaled by `size` about its centre; its
    // rectangle is in the source's centred coordinates, grown by one transparent pixel on every
    // side. Alpha is scaled by `alpha` (truncated) unless that is 1. A size of 0 (a singular
    // transform) gives an empty dst. Returns false only when the buffer could not be had; dst is
    // then left as it was.
    bool TransformStamp(const CArgbImage& src, CArgbImage& dst, float angle, float alpha, float size);
    // The same for an 8-bit mask; the new bytes outside the shape are 255 ("keep" for an erase
    // mask). dst's origin is the top-left of the bounds.
    bool TransformMask(const CMaskImage& src, CMaskImage& dst, float angle, float size);

private:
    // Sets up the inverse terms and destination bounds; false for a singular or empty transform.
    bool Setup(int width, int height, float angle, float size);
    // Calls span(row, firstColumn, count, sx, sy, stepX, stepY) for each covered span, where
    // (sx, sy) is the source position (already relative to the source's top-left) of the first
    // pixel and the steps are per pixel along the row.
    template <typename Span>
    void Scan(Span&& span) const;

    CQuad m_source{};
    RECT m_sourceBounds{};
    CQuad m_dest{};
    RECT m_destBounds{};
    float m_a = 0.0f, m_b = 0.0f, m_c = 0.0f, m_d = 0.0f;
};

// Free forms used by the brush engine.
bool TransformStamp(const CArgbImage& src, CArgbImage& dst, float angle, float alpha, float size);
bool TransformMask(const CMaskImage& src, CMaskImage& dst, float angle, float size);
