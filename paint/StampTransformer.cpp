/*
 * Turns and scales brush dabs and erase masks by walking the destination and fetching one source
 * pixel for each covered pixel. TransformStamp and TransformMask follow the same path: Setup
 * computes the corners, bounds and inverse terms into the members, then Scan reads those members
 * and hands row spans to a lambda that copies pixels. Scan is meaningful only after Setup has
 * returned true. A new buffer replaces the old one after the scan, so a failed allocation leaves
 * the destination intact.
 */
#include "paint/StampTransformer.h"

#include "geometry/AffineMatrix.h"
#include "geometry/ArgbImage.h"
#include "geometry/MaskImage.h"
#include "geometry/StatusReport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// A dab is at most a few hundred pixels wide; a transform that asks for more than this per side
// comes from damaged settings, and is refused rather than allocated.
constexpr int kMaxSide = 16384;

int RoundUp(float v)
{
    // The cast truncates toward zero, so only positive fractions need the extra 1: 2.5 gives 3,
    // while -2.5 gives -2, already its ceiling. The value must fit an int.
    const int t = static_cast<int>(v);
    return static_cast<float>(t) < v ? t + 1 : t;
}

float SnapToGrid(float v)
{
    const float r = std::round(v);
    return std::fabs(v - r) < 1e-4f ? r : v;
}

// One side of the quad in buffer coordinates. x is its column at the row being scanned and step
// the change per row; startRow is included, endRow is not.
struct ScanEdge {
    float x;
    float step;
    int startRow;
    int endRow;
};

void ReportNoMemory()
{
    // Reported once, in the status bar: this runs for every dab of a stroke.
    ReportFileErrorOnce("brush dab", "Not enough memory to turn the brush dab.");
}

}  // namespace

RECT QuadBounds(const CQuad& quad)
{
    float minX = quad.p[0].x, maxX = quad.p[0].x, minY = quad.p[0].y, maxY = quad.p[0].y;
    for (const CFPoint& p : quad.p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // A source 5 pixels wide has corners at -2.5 and 2.5, giving -2 and 3, so its width is still
    // 5.
    return {static_cast<LONG>(minX), static_cast<LONG>(minY), RoundUp(maxX), RoundUp(maxY)};
}

bool CStampTransformer::Setup(int width, int height, float angle, float size)
{
    if (width <= 0 || height <= 0) return false;
    // Corners are laid out around the origin, so scaling and rotation act about the stamp's centre
    // and no translation is needed.
    const float hw = static_cast<float>(width) / 2.0f, hh = static_cast<float>(height) / 2.0f;
    m_source.p[0] = {-hw, -hh};
    m_source.p[1] = {hw, -hh};
    m_source.p[2] = {hw, hh};
    m_source.p[3] = {-hw, hh};
    m_sourceBounds = QuadBounds(m_source);

    CAffineMatrix m, rotate;
    m.SetScale({size, size});
    rotate.SetRotate(angle);
    m.Multiply(rotate);
    const float det = m.m[0] * m.m[4] - m.m[1] * m.m[3];
    // A size of 0 makes det 0, and the inverse terms below divide by it. NaN passes the first test
    // and is caught by isfinite.
    if (!(det != 0.0f) || !std::isfinite(det)) return false;
    for (int i = 0; i < 4; ++i) {
        m_dest.p[i] = m.MapPointValue(m_source.p[i]);
        // Right angles come out of the float rotation a hair off the pixel grid, and truncation
        // would then lose a whole row or column of the turned stamp.
        m_dest.p[i].x = SnapToGrid(m_dest.p[i].x);
        m_dest.p[i].y = SnapToGrid(m_dest.p[i].y);
    }
    // The comparisons are negated so that NaN is refused too. Passing them guarantees that the
    // integer conversions in QuadBounds stay in range.
    for (const CFPoint& p : m_dest.p)
        if (!(std::fabs(p.x) < kMaxSide) || !(std::fabs(p.y) < kMaxSide)) return false;

    m_destBounds = QuadBounds(m_dest);
    // Truncation moves a negative left or top edge inwards: a corner at -2.5 gives -2. Growing to
    // -3 puts that corner at 0.5 after the shift below, so buffer coordinates are not negative and
    // truncation in Scan acts as a floor.
    m_destBounds.left -= 1;
    m_destBounds.top -= 1;
    m_destBounds.right += 1;
    m_destBounds.bottom += 1;
    const CFPoint shift(static_cast<float>(-m_destBounds.left), static_cast<float>(-m_destBounds.top));
    // From here on m_dest is in buffer coordinates, while m_destBounds stays in centred ones. Scan
    // relies on both.
    for (CFPoint& p : m_dest.p) p = p + shift;

    // The inverse of the 2x2 part of the matrix. m_a and m_b are the source steps for one column
    // to the right, m_c and m_d those for one row down.
    m_a = m.m[4] / det;
    m_b = -m.m[1] / det;
    m_c = -m.m[3] / det;
    m_d = m.m[0] / det;
    return true;
}

template <typename Span>
void CStampTransformer::Scan(Span&& span) const
{
    const int width = m_destBounds.right - m_destBounds.left;
    const int height = m_destBounds.bottom - m_destBounds.top;
    ScanEdge edges[4];
    int edgeCount = 0;
    for (int i = 0; i < 4; ++i) {
        const CFPoint& p = m_dest.p[i];
        const CFPoint& q = m_dest.p[(i + 1) % 4];
        const int rp = static_cast<int>(p.y), rq = static_cast<int>(q.y);
        // A side that starts and ends in the same row spans no rows, and its step would divide by
        // zero.
        if (rp == rq) continue;
        const CFPoint& upper = rp < rq ? p : q;
        const CFPoint& lower = rp < rq ? q : p;
        ScanEdge& e = edges[edgeCount++];
        e.x = upper.x;
        e.startRow = static_cast<int>(upper.y);
        e.endRow = static_cast<int>(lower.y);
        e.step = static_cast<float>(static_cast<int>(lower.x) - static_cast<int>(upper.x)) /
                 static_cast<float>(e.endRow - e.startRow);
    }
    // The sides form a closed loop, so a quad lying within a single row leaves no edges at all.
    if (edgeCount < 2) return;
    int firstRow = edges[0].startRow, lastRow = edges[0].endRow;
    for (int i = 1; i < edgeCount; ++i) {
        firstRow = std::min(firstRow, edges[i].startRow);
        lastRow = std::max(lastRow, edges[i].endRow);
    }

    // The active list: at most the two sides of the convex quad that span the row (more only
    // at a corner row, where the ordering still puts the outermost pair first).
    ScanEdge* active[4];
    int activeCount = 0;
    for (int row = firstRow; row < lastRow; ++row) {
        for (int i = 0; i < edgeCount; ++i) {
            if (edges[i].startRow != row) continue;
            ScanEdge* e = &edges[i];
            int at = activeCount;
            // Insertion by x, with the smaller step first on a tie: two sides leaving the same top
            // corner share x, and the step tells which one runs on the left.
            while (at > 0 && (active[at - 1]->x > e->x || (active[at - 1]->x == e->x && active[at - 1]->step > e->step))) {
                active[at] = active[at - 1];
                --at;
            }
            active[at] = e;
            ++activeCount;
        }
        if (activeCount >= 2 && row >= 0 && row < height) {
            const float x1 = active[0]->x, x2 = active[1]->x;
            int start = static_cast<int>(x1);
            // The span is half open: x1 = 1 and x2 = 5 cover columns 1 to 4.
            int count = static_cast<int>(x2 - x1);
            int skip = 0;
            // The step comes from truncated columns while x starts at the exact corner, so a span
            // can stray from the outline; clipping keeps it inside the buffer. The source position
            // is computed from the clipped start and needs no separate correction.
            if (start < 0) {
                skip = -start;
                start = 0;
                count -= skip;
            }
            count = std::min(count, width - start);
            if (count > 0) {
                // X of the k-th pixel is one column to the right of its own position.
                const float X = static_cast<float>(start + m_destBounds.left + 1);
                const float Y = static_cast<float>(row + m_destBounds.top);
                // Adding the destination bounds gave centred coordinates, which the inverse
                // expects; subtracting the source bounds makes the result an index from the
                // source's top-left.
                const float sx = m_a * X + m_c * Y - static_cast<float>(m_sourceBounds.left);
                const float sy = m_b * X + m_d * Y - static_cast<float>(m_sourceBounds.top);
                span(row, start, count, sx, sy, m_a, m_b);
            }
        }
        // Edges advance to the next row before finished ones are dropped, and the sort then sees
        // the positions that row will use.
        for (int i = 0; i < activeCount; ++i) active[i]->x += active[i]->step;
        int kept = 0;
        for (int i = 0; i < activeCount; ++i)
            if (active[i]->endRow != row + 1) active[kept++] = active[i];
        activeCount = kept;
        // Keep the order by x: edges of a turned quad can cross only at a shared corner.
        std::sort(active, active + activeCount, [](const ScanEdge* l, const ScanEdge* r) {
            return l->x < r->x || (l->x == r->x && l->step < r->step);
        });
    }
}

bool CStampTransformer::TransformStamp(const CArgbImage& src, CArgbImage& dst, float angle, float alpha, float size)
{
    const int sw = src.Width(), sh = src.Height();
    // A refused transform, including one beyond kMaxSide, counts as success with an empty result;
    // only a failed allocation returns false.
    if (!src.pixels || !Setup(sw, sh, angle, size)) {
        dst.Free();
        dst.rect = {0, 0, 0, 0};
        return true;
    }
    const int width = m_destBounds.right - m_destBounds.left;
    const int height = m_destBounds.bottom - m_destBounds.top;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    DWORD* buffer = dst.pixels;
    // Only the pixel count matters for reuse, because the new rectangle is stored at the end: a 4
    // x 6 buffer can serve as 6 x 4.
    if (dst.PixelCount() != count) {
        buffer = new (std::nothrow) DWORD[count];
        if (!buffer) {
            ReportNoMemory();
            return false;
        }
    }
    // src and dst must be different images: a reused buffer is wiped here before the source is
    // read.
    std::fill(buffer, buffer + count, 0u);

    const DWORD* source = src.pixels;
    const int maxX = sw - 1, maxY = sh - 1;
    const bool scaleAlpha = alpha != 1.0f;
    Scan([&](int row, int start, int n, float sx, float sy, float stepX, float stepY) {
        DWORD* out = buffer + static_cast<std::size_t>(row) * width + start;
        for (int k = 0; k < n; ++k, sx += stepX, sy += stepY) {
            // The clamp is needed even without rotation: a stamp 4 pixels wide at size 1 is
            // sampled at sx = 1 to 4, and 4 would read past the row.
            const int ix = std::clamp(static_cast<int>(sx), 0, maxX);
            const int iy = std::clamp(static_cast<int>(sy), 0, maxY);
            DWORD p = source[static_cast<std::size_t>(iy) * sw + ix];
            if (scaleAlpha) {
                // Colour bytes stay as they are. An alpha factor of 0.5 turns 255 into 127, and
                // factors above 1 stop at 255.
                const int a = static_cast<int>(alpha * static_cast<float>(p >> 24));
                p = (p & 0x00FFFFFFu) | (static_cast<DWORD>(std::clamp(a, 0, 255)) << 24);
            }
            out[k] = p;
        }
    });
    if (buffer != dst.pixels) {
        dst.Free();
        dst.pixels = buffer;
    }
    dst.rect = m_destBounds;
    return true;
}

bool CStampTransformer::TransformMask(const CMaskImage& src, CMaskImage& dst, float angle, float size)
{
    const int sw = src.width, sh = src.height;
    if (!src.bits || !Setup(sw, sh, angle, size)) {
        dst.Free();
        dst.x = dst.y = dst.width = dst.height = 0;
        return true;
    }
    const int width = m_destBounds.right - m_destBounds.left;
    const int height = m_destBounds.bottom - m_destBounds.top;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    BYTE* buffer = dst.bits;
    // Unlike the image version, reuse also requires the same width. The source must again be a
    // different mask, since the fill below overwrites a reused buffer.
    if (dst.ByteCount() != count || dst.width != width) {
        buffer = new (std::nothrow) BYTE[count];
        if (!buffer) {
            ReportNoMemory();
            return false;
        }
    }
    std::fill(buffer, buffer + count, static_cast<BYTE>(255));
    const BYTE* source = src.bits;
    const int maxX = sw - 1, maxY = sh - 1;
    Scan([&](int row, int start, int n, float sx, float sy, float stepX, float stepY) {
        BYTE* out = buffer + static_cast<std::size_t>(row) * width + start;
        for (int k = 0; k < n; ++k, sx += stepX, sy += stepY) {
            const int ix = std::clamp(static_cast<int>(sx), 0, maxX);
            const int iy = std::clamp(static_cast<int>(sy), 0, maxY);
            out[k] = source[static_cast<std::size_t>(iy) * sw + ix];
        }
    });
    // The old bytes are released only now that the replacement is complete, and dst takes over the
    // new buffer.
    if (buffer != dst.bits) {
        dst.Free();
        dst.bits = buffer;
    }
    dst.x = m_destBounds.left;
    dst.y = m_destBounds.top;
    dst.width = width;
    dst.height = height;
    return true;
}

bool TransformStamp(const CArgbImage& src, CArgbImage& dst, float angle, float alpha, float size)
{
    // A temporary transformer is enough, as Setup recomputes the members that Scan reads and
    // nothing carries over between dabs.
    CStampTransformer t;
    return t.TransformStamp(src, dst, angle, alpha, size);
}

bool TransformMask(const CMaskImage& src, CMaskImage& dst, float angle, float size)
{
    CStampTransformer t;
    return t.TransformMask(src, dst, angle, size);
}
