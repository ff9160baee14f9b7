/*
 * Cuts the object's rectangle into strips and bends them into a travelling wave. Build turns the
 * rectangle by the strip angle, clips it between evenly spaced horizontal lines and turns the
 * pieces back, so one clipping along y serves every angle. Wave then shifts z, sets the normals
 * and ends by placing the vertices on the canvas. The world size and the step must be set before
 * Build, which reads both.
 */
#include "fx3d/FlagMesh.h"

#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;

// A point of the rotated rectangle with what is interpolated along its edges.
struct SlicePoint {
    float x, y, z, u, v;
};

SlicePoint Between(const SlicePoint& a, const SlicePoint& b, float y)
{
    // Called only for edges whose ends lie on different sides of the limit, so the two y values
    // differ and the divisor is not 0.
    const float t = (y - a.y) / (b.y - a.y);
    return {a.x + (b.x - a.x) * t, y, a.z + (b.z - a.z) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// The part of a convex polygon on the kept side of y = limit (above it when `above`); the
// winding stays.
std::vector<SlicePoint> ClipAt(const std::vector<SlicePoint>& in, float limit, bool above)
{
    std::vector<SlicePoint> out;
    const auto inside = [&](const SlicePoint& p) { return above ? p.y >= limit : p.y <= limit; };
    for (size_t i = 0; i < in.size(); ++i) {
        const SlicePoint& a = in[i];
        const SlicePoint& b = in[(i + 1) % in.size()];
        if (inside(a)) out.push_back(a);
        if (inside(a) != inside(b)) out.push_back(Between(a, b, limit));
    }
    return out;
}
} // namespace

CFlagMesh::CFlagMesh()
{
    m_worldWidth = 256.0f;
    m_worldHeight = 256.0f;
    m_step = 12.5f;
}

int CFlagMesh::Build()
{
    Clear();
    const float W = m_worldWidth, H = m_worldHeight;
    if (!(W > 0.0f) || !(H > 0.0f) || !(m_step > 0.0f)) return 1;
    // At 90 degrees a point (x, y) turns into (-y, x), so cuts of constant y become cuts of
    // constant x: vertical strips.
    const float a = m_stripAngle * kPi / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    // Counter-clockwise as seen from the eye; texture t = 0 at the top.
    const float corners[4][4] = {{-W / 2, -H / 2, 0.0f, 1.0f}, {W / 2, -H / 2, 1.0f, 1.0f}, {W / 2, H / 2, 1.0f, 0.0f}, {-W / 2, H / 2, 0.0f, 0.0f}};
    std::vector<SlicePoint> outline;
    float yMin = 0.0f, yMax = 0.0f;
    for (const auto& k : corners) {
        const SlicePoint p{k[0] * c - k[1] * s, k[0] * s + k[1] * c, -m_eyeDepth, MapU(k[2]), MapV(k[3])};
        if (outline.empty() || p.y < yMin) yMin = p.y;
        if (outline.empty() || p.y > yMax) yMax = p.y;
        outline.push_back(p);
    }
    const int strips = static_cast<int>((yMax - yMin) / m_step);
    // Room for every strip's own four points and the corners, as the slicer has always kept.
    m_capacity = 4 * (strips + 4) + 4;
    m_vertices.reserve(static_cast<size_t>(m_capacity));
    // The casts cut towards zero, so the range is widened at both ends and surplus lines are
    // skipped below. With yMin = -128 and a step of 12.5 this gives -10 - 1 = -11, whose strip
    // from -137.5 to -125 holds the lower edge.
    const int first = static_cast<int>(yMin / m_step) - 1;
    const int end = static_cast<int>(yMax / m_step) + 2;
    for (int line = first; line < end; ++line) {
        const float lower = static_cast<float>(line) * m_step;
        const float upper = static_cast<float>(line + 1) * m_step;
        if (upper <= yMin || lower >= yMax) continue;
        std::vector<SlicePoint> strip = ClipAt(ClipAt(outline, lower, true), upper, false);
        if (strip.size() < 3) continue;
        const int base = GetVertexCount();
        for (const SlicePoint& p : strip) {
            CVertex3D v;
            // Turned back by the strip angle.
            v.position.Set(p.x * c + p.y * s, p.y * c - p.x * s, p.z);
            v.normal.Set(0.0f, 0.0f, 1.0f);
            v.uv = CFPoint(p.u, p.v);
            Append(v);
        }
        // The strip is convex, so a fan from its first point fills it: four points give (0, 1, 2)
        // and (0, 2, 3), counted from base.
        for (int k = 2; k < static_cast<int>(strip.size()); ++k) AddFace(base, base + k - 1, base + k);
    }
    return 1;
}

void CFlagMesh::Wave(const CFlagWave& wave)
{
    const float W = m_worldWidth;
    if (W > 0.0f) {
        // At progress 0 the angle runs from 0 at the left edge to 2 pi times the frequency at the
        // right, so a frequency of 2 shows two full waves.
        const float k = wave.frequency * 2.0f * kPi / W;
        const float phase = wave.frequency * kPi;
        for (CVertex3D& v : m_vertices) {
            const float x = v.position.x;
            const float angle = (x - wave.velocity * wave.progress) * k + phase;
            // 0 at x = -W / 2, which holds the left edge still, and 1 at x = W / 2.
            const float amplitude = x / W + 0.5f;
            v.position.z += amplitude * wave.strength * std::sin(angle);
            v.normal.Set(-(amplitude * std::cos(angle) + std::sin(angle) / W) * wave.strength * k, 0.0f, 1.0f);
            v.normal.Normalize();
        }
    }
    PlaceVertices();
}
