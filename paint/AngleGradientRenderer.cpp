/*
 * Turns a gradient into a ring of colours and reads it back by a point's angle and distance from
 * the centre. Build lays the stops on the finest level, closes the gap from the last stop round to
 * the first, halves the ramp level by level and fills a table by radius. GetColor picks the table
 * entry and blends two LevelColor results. Build must run first, because GetColor indexes both
 * tables unchecked.
 */
#include "paint/AngleGradientRenderer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.1415925;

int Log2(long long v)
{
    int n = 0;
    while ((1LL << (n + 1)) <= v) ++n;
    return n;
}

}  // namespace

int CAngleGradientRenderer::GetRampLength(const CGradient&, int, int) const { return 0; }

bool CAngleGradientRenderer::Build(const CGradient& gradient, int width, int height)
{
    m_width = width;
    m_height = height;
    m_gradient = gradient;
    m_center = POINT{width / 2, height / 2};
    m_levels.clear();
    m_radii.clear();

    const int count = UsedStopCount(gradient);
    const int repeat = UsedRepeatCount(gradient);
    const double w = width, h = height;
    // Half the diagonal plus 2 gives the longest circle to serve. For 100 x 100, radius is 72,
    // need 453, n 512 and finest 9, which makes 10 levels.
    const int radius = static_cast<int>(std::sqrt((w * w + h * h) * 0.25)) + 2;
    const long long need = 1 + static_cast<long long>(2.0 * kPi * radius);
    long long n = 1;
    while (n < need) n <<= 1;
    const int finest = Log2(n);
    const int levels = finest + 1;
    const int N = static_cast<int>(n);

    m_radii.resize(static_cast<std::size_t>(radius));
    for (int r = 0; r < radius; ++r) {
        const float c = static_cast<float>(r) * 6.283185f;
        RadiusEntry e{0, 0.0f, 1};
        if (c > 1.0f) {
            // b ends as the power of two with b < c <= 2b, so fraction lies above 0 and at most 1.
            // Radius 10 has c = 62.8: level 5, size 32, fraction 0.96.
            long long b = 1;
            while (b * 2 < c) b *= 2;
            e.level = Log2(b);
            e.size = static_cast<int>(b);
        }
        e.fraction = (c - static_cast<float>(e.size)) / static_cast<float>(e.size);
        m_radii[r] = e;
    }

    // The stop indices on the finest level, every repeat after the other, always forward.
    const int k = count * repeat;
    std::vector<int> index(static_cast<std::size_t>(k));
    std::vector<int> stop(static_cast<std::size_t>(k));
    for (int rep = 0; rep < repeat; ++rep)
        for (int i = 0; i < count; ++i) {
            const int o = rep * count + i;
            const double v = static_cast<double>(N - 1) * (rep + static_cast<double>(gradient.positions[i])) / repeat;
            index[o] = std::clamp(static_cast<int>(v), 0, N - 1);
            stop[o] = i;
        }

    std::vector<DWORD> ramp(static_cast<std::size_t>(N), 0u);
    auto midpointOf = [&](int i) { return i < CGradient::kMaxStops - 1 ? gradient.midpoints[i] : 0.5f; };
    for (int o = 0; o + 1 < k; ++o) {
        // Both end entries count, so neighbouring spans share a stop's entry and the later one
        // writes it last. Two stops on one entry give a = 1; a stop placed before its predecessor
        // gives less and is skipped.
        const int a = index[o + 1] - index[o] + 1;
        if (a < 1) continue;
        const float mid = midpointOf(stop[o]);
        const int v = std::clamp(static_cast<int>(static_cast<float>(a) * mid), 0, a);
        const DWORD ca = gradient.colors[stop[o]], cb = gradient.colors[stop[o + 1]];
        DWORD middle = ca;
        LerpColor(ca, cb, middle, mid);
        if (v > 0) FillColorSpan(&ramp[index[o]], ca, middle, v);
        if (v != a) FillColorSpan(&ramp[index[o] + v], middle, cb, a - v);
    }
    // The closing span runs from the last stop round to the first.
    const int t = index[k - 1];
    // Counts the first stop's own entry, which the second loop below leaves alone. With N = 512, t
    // = 400 and index[0] = 50, q is 51 + 112 = 163.
    int q = index[0] + 1;
    if (t < N - 1) q += N - t;
    std::vector<DWORD> closing(static_cast<std::size_t>(q));
    FillColorSpan(closing.data(), gradient.colors[count - 1], gradient.colors[0], q);
    int j = 0;
    for (int e = t; e < N && j < q; ++e) ramp[e] = closing[j++];
    for (int e = 0; e < index[0] && j < q; ++e) ramp[e] = closing[j++];

    m_levels.resize(static_cast<std::size_t>(levels));
    m_levels[finest] = std::move(ramp);
    // Runs downwards because each level is averaged from the next finer one, which must be
    // complete.
    for (int level = finest - 1; level >= 0; --level) {
        const std::vector<DWORD>& finer = m_levels[level + 1];
        std::vector<DWORD>& out = m_levels[level];
        out.resize(std::size_t(1) << level);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const DWORD a = finer[2 * i], b = finer[2 * i + 1];
            DWORD c = 0;
            for (int shift = 0; shift < 32; shift += 8)
                c |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) >> 1) << shift;
            out[i] = c;
        }
    }
    m_segment = N;
    m_total = N;
    m_ramp = m_levels[finest];
    return true;
}

DWORD CAngleGradientRenderer::LevelColor(int level, float u) const
{
    const std::vector<DWORD>& ramp = m_levels[level];
    const int size = static_cast<int>(ramp.size());
    if (size < 2) return ramp[0];
    int l = static_cast<int>(u);
    // The ends are held, not wrapped: with size 32 and u = 31.6, l becomes 30 and the weight 1.
    if (l + 1 >= size) l = size - 2;
    if (l < 0) l = 0;
    DWORD c = ramp[l];
    LerpColor(ramp[l], ramp[l + 1], c, std::clamp(u - static_cast<float>(l), 0.0f, 1.0f));
    return c;
}

DWORD CAngleGradientRenderer::GetColor(int x, int y) const
{
    const double dx = x - m_center.x, dy = y - m_center.y;
    const double r = std::sqrt(dx * dx + dy * dy);
    const int ri = std::min(static_cast<int>(std::floor(r + 0.5)), static_cast<int>(m_radii.size()) - 1);
    const RadiusEntry& e = m_radii[ri];
    // At the centre the circle has no length: the coarsest level's single entry.
    if (ri == 0) return m_levels[0][0];
    double theta = std::atan2(dy, dx);
    if (dy < 0) theta += 2.0 * kPi;
    const int finest = static_cast<int>(m_levels.size()) - 1;
    // The next finer level has twice as many entries, hence the division by kPi alone for c2.
    const float u = static_cast<float>(theta * e.size / (2.0 * kPi));
    const DWORD c1 = LevelColor(e.level, u);
    const DWORD c2 = e.level + 1 <= finest ? LevelColor(e.level + 1, static_cast<float>(theta * e.size / kPi)) : c1;
    DWORD out = c1;
    LerpColor(c1, c2, out, e.fraction);
    return out;
}
