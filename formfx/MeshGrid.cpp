/*
 * Compares, blends, lays out, rescales and stores lattices of control points. The default layout
 * first spaces the points evenly with a margin around the rectangle, then pulls the ends of each
 * row and column in so that the surface ends on the edges. Loading and counting hold H and V to
 * the same limits, which the layout's divisions by H - 3 and V - 3 rely on.
 */
#include "formfx/MeshGrid.h"

#include "geometry/PointMath.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cmath>

bool CMeshGrid::IsEqual(const CMeshGrid& other) const
{
    // A lattice without points equals nothing, not even itself.
    if (H != other.H || V != other.V || !HasPoints() || !other.HasPoints()) return false;
    for (size_t k = 0; k < points.size(); ++k)
        if ((points[k] - other.points[k]).Length() > 0.0001f) return false;
    return true;
}

void CMeshGrid::Tween(const CMeshGrid& a, const CMeshGrid& b, float t)
{
    if (a.H != b.H || a.V != b.V || !a.HasPoints() || !b.HasPoints()) {
        *this = b;
        return;
    }
    // The blend goes into a separate vector, so a or b may be this very lattice. t is not clamped:
    // at 0.25 the values 10 and 30 give 15, and a t above 1 runs past b.
    std::vector<CFPoint> result(a.points.size());
    for (size_t k = 0; k < result.size(); ++k) result[k] = a.points[k] + (b.points[k] - a.points[k]) * t;
    points = std::move(result);
    H = b.H;
    V = b.V;
}

namespace {

// The end replacement of the default layout along one line of n points (stride apart): the
// two outermost points at each end move so that the line's uniform B-spline ends on them.
void ClampLineEnds(CFPoint* line, int n, int stride)
{
    auto p = [&](int k) -> CFPoint& { return line[k * stride]; };
    // Both ends are read before either is written, since with n = 4 the two triples share points 1
    // and 2.
    const CFPoint l0 = p(0), l1 = p(1), l2 = p(2);
    const CFPoint r0 = p(n - 3), r1 = p(n - 2), r2 = p(n - 1);
    {
        // These are cubic Bezier points of the uniform spline. For -100, 0, 100 they are -33.3 and
        // 33.3, so point 1 becomes 33.3 and point 0 their middle, 0, which is the rectangle's
        // edge.
        const CFPoint a = (l0 + l1 * 2.0f) / 3.0f, b = (l1 * 2.0f + l2) / 3.0f;
        p(1) = b;
        p(0) = (a + b) / 2.0f;
    }
    {
        const CFPoint a = (r0 + r1 * 2.0f) / 3.0f, b = (r1 * 2.0f + r2) / 3.0f;
        p(n - 2) = a;
        p(n - 1) = (a + b) / 2.0f;
    }
}

} // namespace

void BuildDefaultLattice(const RECT& rect, int32_t H, int32_t V, bool gridForm, std::vector<CFPoint>& out)
{
    H = std::clamp(H, kMinGridCount, kMaxGridCount);
    V = std::clamp(V, kMinGridCount, kMaxGridCount);
    const float width = static_cast<float>(rect.right) - static_cast<float>(rect.left);
    const float height = static_cast<float>(rect.bottom) - static_cast<float>(rect.top);
    float dx = width / static_cast<float>(H - 3);
    float dy = height / static_cast<float>(V - 3);
    // With no margin the four points divide the side evenly: a width of 300 from 0 gives 0, 100,
    // 200 and 300. A dx of 0 also skips the end replacement below.
    if (gridForm && H == 4) dx = 0.0f;
    if (gridForm && V == 4) dy = 0.0f;
    const float left = static_cast<float>(rect.left) - dx, top = static_cast<float>(rect.top) - dy;
    // The step works out equal to the margin: a width of 300 and H = 6 give dx = 100 and sx = 100,
    // so x runs from -100 to 400 in a rectangle starting at 0.
    const float sx = (width + 2.0f * dx) / static_cast<float>(H - 1);
    const float sy = (height + 2.0f * dy) / static_cast<float>(V - 1);

    out.assign(static_cast<size_t>(H) * static_cast<size_t>(V), CFPoint());
    float y = top;
    for (int j = 0; j < V; ++j, y += sy) {
        float x = left;
        for (int i = 0; i < H; ++i, x += sx) out[static_cast<size_t>(j * H + i)] = CFPoint(x, y);
    }
    if (dx > 0.0f)
        for (int j = 0; j < V; ++j) ClampLineEnds(&out[static_cast<size_t>(j * H)], H, 1);
    if (dy > 0.0f)
        for (int i = 0; i < H; ++i) ClampLineEnds(&out[static_cast<size_t>(i)], V, H);
    if (gridForm) {
        // A rectangle without width also has dx = 0, and the fixed factor then avoids 0 / 0.
        const float fx = dx == 0.0f ? 1.0f : width / (width + 2.0f * dx - 2.0f * sx);
        const float fy = dy == 0.0f ? 1.0f : height / (height + 2.0f * dy - 2.0f * sy);
        for (CFPoint& p : out) {
            p.x *= fx;
            p.y *= fy;
        }
    }
}

int32_t GridCountFor(float length, float gridSize)
{
    if (!(gridSize > 0.0f)) gridSize = 2.0f;
    const double count = std::trunc(static_cast<double>(length) / static_cast<double>(gridSize) + 1.0);
    // The negated test also catches a count that is not a number, and both limits are checked
    // before the cast, which is undefined for a value outside int32_t.
    if (!(count >= kMinGridCount)) return kMinGridCount;
    return count > kMaxGridCount ? kMaxGridCount : static_cast<int32_t>(count);
}

bool CarryLattice(std::vector<CFPoint>& points, const RECT& from, const RECT& to)
{
    // Every draw and every load sets the rectangle it already has: the points keep their bits,
    // where (p - origin) + origin in floats would round them and so change the saved project
    // without an edit.
    if (from.left == to.left && from.top == to.top && from.right == to.right && from.bottom == to.bottom) return true;
    auto extent = [](LONG a, LONG b) { return static_cast<float>(RectSide(a, b)); };
    const float ow = extent(from.left, from.right), oh = extent(from.top, from.bottom);
    if (ow == 0.0f || oh == 0.0f) return false;
    const float nw = extent(to.left, to.right), nh = extent(to.top, to.bottom);
    const CFPoint oldOrigin(static_cast<float>(from.left), static_cast<float>(from.top));
    const CFPoint newOrigin(static_cast<float>(to.left), static_cast<float>(to.top));
    for (CFPoint& p : points) {
        const CFPoint d = p - oldOrigin;
        // From 0..100 to 50..250 an x of 25 becomes 50 + 0.25 * 200 = 100. A new side of 0 is
        // accepted and puts the points on one line.
        p = newOrigin + CFPoint(d.x / ow * nw, d.y / oh * nh);
    }
    return true;
}

void SerializeLattice(CArchive& ar, float& gridSize, RECT& rect, CMeshGrid& grid)
{
    if (ar.IsStoring()) {
        ar << gridSize << static_cast<int32_t>(rect.left) << static_cast<int32_t>(rect.top)
           << static_cast<int32_t>(rect.right) << static_cast<int32_t>(rect.bottom) << grid.H << grid.V;
        // A load expects exactly H x V points, so the lattice must be laid out before it is
        // stored.
        for (const CFPoint& p : grid.points) ar << p.x << p.y;
        return;
    }
    // Everything is read into locals and handed over after the last read, so an exception on the
    // way leaves the arguments untouched.
    float size;
    int32_t l, t, r, b, h, v;
    ar >> size >> l >> t >> r >> b >> h >> v;
    if (h < kMinGridCount || h > kMaxGridCount || v < kMinGridCount || v > kMaxGridCount)
        throw CArchiveException(CArchiveException::badIndex, "lattice size");
    const std::uint64_t count = static_cast<std::uint64_t>(h) * static_cast<std::uint64_t>(v);
    // Each point takes two 4-byte floats. The check comes before the allocation because counts
    // within the limits can still ask for 4096 x 4096 x 8 bytes, or 128 MiB.
    ar.EnsureAvailable(count * 8);
    std::vector<CFPoint> points(count);
    for (CFPoint& p : points) ar >> p.x >> p.y;
    gridSize = size;
    rect = RECT{l, t, r, b};
    grid.H = h;
    grid.V = v;
    grid.points = std::move(points);
}
