#pragma once

// The per-pixel gradient renderers behind RenderGradient. The base builds the colour ramp of the
// stops, one entry per pixel of ramp length, repeated `repeat` times; the kinds map each pixel to
// a position on it.

#include "paint/Gradient.h"
#include "platform/WinTypes.h"

#include <algorithm>
#include <vector>

class CGradientRenderer {
public:
    CGradientRenderer() = default;
    virtual ~CGradientRenderer() = default;
    CGradientRenderer(const CGradientRenderer&) = delete;
    CGradientRenderer& operator=(const CGradientRenderer&) = delete;

    virtual DWORD GetColor(int x, int y) const = 0;
    // Writes row y (width pixels); the kinds that can walk a row faster than pixel by pixel do.
    virtual void RenderRow(int y, DWORD* out) const;
    // True when row y is the same as row y - 1, so that it can be copied.
    virtual bool RowRepeats(int) const { return false; }
    // Builds the ramp for the gradient at that size; false when there is nothing to render.
    virtual bool Build(const CGradient& gradient, int width, int height);
    // The number of ramp entries one run of the stops needs at that size.
    virtual int GetRampLength(const CGradient& gradient, int width, int height) const;

    const std::vector<DWORD>& GetRamp() const { return m_ramp; }
    int GetSegmentLength() const { return m_segment; }
    int GetTotalLength() const { return m_total; }

protected:
    // The colour at float position p of the ramp.
    DWORD RampColor(float p) const { return RampColorAt(m_ramp.data(), static_cast<int>(m_ramp.size()) - 2, p); }
    // The same for a ramp whose last readable entry index is `last`; inline for the row walkers.
    static DWORD RampColorAt(const DWORD* ramp, int last, float p)
    {
        if (!(p >= 0.0f)) p = 0.0f;
        int i = static_cast<int>(p);
        if (i > last) i = last;
        const float t = std::min(p - static_cast<float>(i), 1.0f);
        const DWORD a = ramp[i], b = ramp[i + 1];
        DWORD r = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int x = static_cast<int>((a >> shift) & 0xFF);
            const int c = x + static_cast<int>(t * static_cast<float>(static_cast<int>((b >> shift) & 0xFF) - x));
            r |= static_cast<DWORD>(c & 0xFF) << shift;
        }
        return r;
    }

    int m_width = 0;
    int m_height = 0;
    CGradient m_gradient;
    std::vector<DWORD> m_ramp;
    int m_segment = 0;  // entries per repeat
    int m_total = 0;    // segment x repeat count
};

// The stop count and repeat count a renderer may rely on: 1..256 and at least 1.
int UsedStopCount(const CGradient& g);
int UsedRepeatCount(const CGradient& g);
