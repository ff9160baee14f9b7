#pragma once

// Small fixtures for the rasterizer tests: contours from point lists and masks under a sentinel.

#include "geometry/OutlineBuffer.h"
#include "geometry/PolygonRasterizer.h"

#include <vector>

namespace raster_test {

using outline_buffer::Pt;

constexpr BYTE kSentinel = 0xA5;

// A closed polygon: start at pts[0], one line record through the others and back to pts[0].
inline BYTE* Polygon(const std::vector<Pt>& pts)
{
    outline_buffer::Writer w(pts[0]);
    w.BeginRecord(outline_buffer::kLine);
    for (size_t i = 1; i < pts.size(); ++i) w.AddPoint(pts[i]);
    w.AddPoint(pts[0]);
    w.EndRecord();
    return w.Release();
}

inline BYTE* Square(float l, float t, float r, float b, bool clockwise = true)
{
    if (clockwise) return Polygon({{l, t}, {r, t}, {r, b}, {l, b}});
    return Polygon({{l, t}, {l, b}, {r, b}, {r, t}});
}

// Records given as (type, points); start point first.
inline BYTE* Contour(Pt start, const std::vector<std::pair<WORD, std::vector<Pt>>>& records)
{
    outline_buffer::Writer w(start);
    for (const auto& [type, pts] : records) {
        w.BeginRecord(type);
        for (Pt p : pts) w.AddPoint(p);
        w.EndRecord();
    }
    return w.Release();
}

// A mask of width x height bytes with a guard region on both sides, all under the sentinel.
class GuardedMask {
public:
    GuardedMask(int width, int height, int guard = 64)
        : m_width(width), m_height(height), m_guard(guard),
          m_bytes(static_cast<size_t>(width) * height + 2 * guard, kSentinel)
    {
    }
    RasterTarget Target() { return {m_bytes.data() + m_guard, m_width, m_height}; }
    BYTE At(int x, int y) const { return m_bytes[m_guard + static_cast<size_t>(y) * m_width + x]; }
    bool GuardsIntact() const
    {
        for (int i = 0; i < m_guard; ++i)
            if (m_bytes[i] != kSentinel || m_bytes[m_bytes.size() - 1 - i] != kSentinel) return false;
        return true;
    }
    std::vector<BYTE> Row(int y) const
    {
        auto first = m_bytes.begin() + m_guard + static_cast<long>(y) * m_width;
        return {first, first + m_width};
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width, m_height, m_guard;
    std::vector<BYTE> m_bytes;
};

}  // namespace raster_test
