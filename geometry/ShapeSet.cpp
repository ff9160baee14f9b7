/*
 * Keeps a set of cubic outlines and works on them as a whole: bounds, transforms, tapering,
 * blending, storing and reading, and conversion from contour records. Transform and MapThrough
 * carry an existing rasterizer along but do not refresh the stored bounds; GetBounds does that,
 * and MapThrough relies on it. The fill functions only pass the set, its bounds and its rasterizer
 * slot to a temporary CShapeFill.
 */
#include "geometry/ShapeSet.h"

#include "geometry/AffineMatrix.h"
#include "geometry/BezierPath.h"
#include "geometry/FileBuild.h"
#include "geometry/FloatToInt.h"
#include "geometry/GeometryRoutines.h"
#include "geometry/GlyphOutlineArray.h"
#include "geometry/OutlineBuffer.h"
#include "geometry/PointMath.h"
#include "geometry/PolygonRasterizer.h"
#include "geometry/ShapeFill.h"
#include "geometry/TaperMapper.h"
#include "platform/Archive.h"

#include <algorithm>
#include <cstdint>

namespace {

// Each outline record holds at least its closed flag, width and node count.
constexpr std::size_t kOutlineHeaderSize = 12;

// With both handles on the point, the cubic between two such nodes is a straight line; a spline
// that follows the node replaces control2.
CPathNode CornerNode(const CFPoint& p)
{
    CPathNode n;
    n.point = n.control1 = n.control2 = p;
    n.smooth = 1;
    n.selected = 0;
    return n;
}

} // namespace

// Defined here, where CPolygonRasterizer is complete: the header only declares it, and a
// unique_ptr cannot destroy an incomplete type.
CShapeSet::CShapeSet() = default;

CShapeSet::~CShapeSet()
{
    Clear();
}

int CShapeSet::Rebuild()
{
    return 1;
}

// A cubic stays inside the hull of its ends and handles, so their extremes enclose the curve.
// Without nodes the result is -2, -2, 3, 3. One node at (5, 5) with its handles there gives 5 to 5
// on both axes, widened to 4 to 6 so that the rectangle is not empty, then to 2 to 8.
RECT CShapeSet::OutlineBounds() const
{
    RECT r{0, 0, 1, 1};
    bool first = true;
    for (const auto& outline : m_outlines) {
        if (!outline || !outline->nodes) continue;
        for (const CPathNode& n : *outline->nodes) {
            auto widen = [&r](const CFPoint& p) {
                const LONG x = SaturatingRoundAway(p.x), y = SaturatingRoundAway(p.y);
                r.left = std::min(r.left, x);
                r.right = std::max(r.right, x);
                r.top = std::min(r.top, y);
                r.bottom = std::max(r.bottom, y);
            };
            if (first) {
                // The first point is truncated, every other coordinate rounded.
                r.left = r.right = SaturatingTrunc(n.point.x);
                r.top = r.bottom = SaturatingTrunc(n.point.y);
                first = false;
            } else {
                widen(n.point);
            }
            widen(n.control1);
            widen(n.control2);
        }
    }
    // The sum is formed in 64 bits and clamped, because saturated coordinates can already sit at
    // the limits of LONG.
    auto grow = [](LONG v, int d) {
        return static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t(v) + d, INT32_MIN, INT32_MAX));
    };
    if (r.right == r.left) {
        r.left = grow(r.left, -1);
        r.right = grow(r.right, 1);
    }
    if (r.bottom == r.top) {
        r.top = grow(r.top, -1);
        r.bottom = grow(r.bottom, 1);
    }
    return RECT{grow(r.left, -2), grow(r.top, -2), grow(r.right, 2), grow(r.bottom, 2)};
}

RECT CShapeSet::GetBounds()
{
    RECT r = OutlineBounds();
    if (m_rasterizer) {
        RECT raster;
        m_rasterizer->GetBounds(&raster);
        raster = ScaleRect(raster, 0.0625f);  // the contours are in 1/16 pixel
        r.left = std::min<LONG>(r.left, raster.left - 2);
        r.top = std::min<LONG>(r.top, raster.top - 2);
        r.right = std::max<LONG>(r.right, raster.right + 2);
        r.bottom = std::max<LONG>(r.bottom, raster.bottom + 2);
    }
    m_bounds = r;
    return r;
}

CFRect CShapeSet::GetFloatBounds() const
{
    CFRect r;
    bool first = true;
    for (const auto& outline : m_outlines) {
        if (!outline || !outline->nodes) continue;
        for (const CPathNode& n : *outline->nodes) {
            const CFPoint pts[3] = {n.point, n.control1, n.control2};
            CFRect b;
            GetPointsBoundRect(b, pts, 3);
            if (first) {
                r = b;
                first = false;
            } else {
                r.left = std::min(r.left, b.left);
                r.right = std::max(r.right, b.right);
                r.top = std::min(r.top, b.top);
                r.bottom = std::max(r.bottom, b.bottom);
            }
        }
    }
    return r;
}

RECT CShapeSet::GetStoredBounds() const
{
    return m_bounds;
}

void CShapeSet::Offset(float dx, float dy)
{
    CAffineMatrix m;
    m.SetTranslate(CFPoint(dx, dy));
    Transform(m);
}

// The stored bounds and the transform stay as they were; GetBounds recomputes the former.
void CShapeSet::Clear()
{
    m_outlines.RemoveAll();
    // The rasterizer was built from the outlines just removed (and a fill leaves it moved into
    // its target's pixels): kept, it would join the next outlines' bounds and be mapped again by
    // every taper and shear of an object's world shape, until the bounds hold no picture.
    m_rasterizer.reset();
}

void CShapeSet::AddPath(const CBezierPath& path, int closed)
{
    auto outline = std::make_unique<CShapeOutline>();
    outline->closed = closed;
    outline->nodes = std::make_unique<CBezierNodeArray>();
    path.GetNodes(*outline->nodes);
    m_outlines.Add(std::move(outline));
}

// The list must not be this set's own, because the loop would walk it while it grows.
void CShapeSet::AppendCopiesTo(CShapeOutlineArray& list) const
{
    for (const auto& outline : m_outlines)
        if (outline) list.Add(outline->Clone());
}

void CShapeSet::Assign(const CShapeSet& src)
{
    // Clear would otherwise empty the source before it is copied. The source's rasterizer is not
    // copied, so this set has none until one is built.
    if (this == &src) return;
    Clear();
    src.AppendCopiesTo(m_outlines);
    m_bounds = src.m_bounds;
}

void CShapeSet::Transform(const CAffineMatrix& m)
{
    ForEachPoint([&m](CFPoint& p) { p = m.MapPointValue(p); });
    if (m_rasterizer) m_rasterizer->Transform(m);
}

// The taper is measured over the stored bounds, so GetBounds has to be called first when the
// points have changed since.
void CShapeSet::MapThrough(const CFPoint& factors)
{
    CTaperMapper mapper;
    mapper.Init(factors.x, factors.y, m_bounds);
    ForEachPoint([&mapper](CFPoint& p) {
        CFPoint out;
        mapper.Map(out, p);
        p = out;
    });
    if (m_rasterizer) m_rasterizer->MapThrough(mapper);
}

// The fills live in CShapeFill, which works on the set's outlines, bounds and rasterizer.

int CShapeSet::AppendCubicAsQuadratics(const CFPoint seg[4], CGrowableArray<FlatPoint>& list)
{
    return CShapeFill::AppendCubicAsQuadratics(seg, list);
}

// The CShapeFill is a temporary, but it refers to this set's bounds and rasterizer slot, so its
// changes stay in the set.
CGlyphOutline CShapeSet::BuildContourRecord(const CShapeOutline& outline)
{
    return CShapeFill(*this, m_bounds, m_rasterizer).BuildContourRecord(outline);
}

CPolygonRasterizer& CShapeSet::BuildRasterizer()
{
    return CShapeFill(*this, m_bounds, m_rasterizer).BuildRasterizer();
}

void CShapeSet::FillMask(CMaskImage& mask, int mode, float bold, float dx, float dy)
{
    CShapeFill(*this, m_bounds, m_rasterizer).FillMask(mask, mode, bold, dx, dy);
}

std::unique_ptr<CShapeSet> CShapeSet::MakeTwoWayCopy()
{
    return CShapeFill(*this, m_bounds, m_rasterizer).MakeTwoWayCopy();
}

void CShapeSet::StrokeIntoMask(CMaskImage& mask, int mode, float bold, float dx, float dy)
{
    CShapeFill(*this, m_bounds, m_rasterizer).StrokeIntoMask(mask, mode, bold, dx, dy);
}

void CShapeSet::SoftStrokeIntoMask(CMaskImage& mask, int mode, int percent, float width, float dx, float dy)
{
    CShapeFill(*this, m_bounds, m_rasterizer).SoftStrokeIntoMask(mask, mode, percent, width, dx, dy);
}

void CShapeSet::BuildSegmentGrid(CSegmentGrid& grid, int radius, float dx, float dy)
{
    CShapeFill(*this, m_bounds, m_rasterizer).BuildSegmentGrid(grid, radius, dx, dy);
}

RECT CShapeSet::BuildFromContours(const COutlineList& contours)
{
    return CShapeFill(*this, m_bounds, m_rasterizer).BuildFromContours(contours);
}

void CShapeSet::Tween(const CShapeSet& a, const CShapeSet& b, float t)
{
    const int m = m_outlines.GetSize();
    if (a.m_outlines.GetSize() != m || b.m_outlines.GetSize() != m) return;
    auto blend = [t](const CFPoint& pa, const CFPoint& pb) {
        // Equal points are returned as they are, as the weighted sum could shift them by a
        // rounding error. Otherwise t = 0.25 takes 10 and 20 to 12.5.
        if (pa.Equals(pb)) return pa;
        return CFPoint(pa.x * (1.0f - t) + pb.x * t, pa.y * (1.0f - t) + pb.y * t);
    };
    for (int i = 0; i < m; ++i) {
        CShapeOutline* self = m_outlines[i].get();
        const CShapeOutline* oa = a.m_outlines[i].get();
        const CShapeOutline* ob = b.m_outlines[i].get();
        if (!self || !oa || !ob) continue;
        const int n = self->GetCount();
        // A count above zero also shows that nodes is not null, so all three arrays can be
        // dereferenced below.
        if (n == 0 || oa->GetCount() != n || ob->GetCount() != n) continue;
        CBezierNodeArray& nodes = *self->nodes;
        const CBezierNodeArray& na = *oa->nodes;
        const CBezierNodeArray& nb = *ob->nodes;
        for (int k = 0; k < n; ++k) {
            nodes[k].point = blend(na[k].point, nb[k].point);
            nodes[k].control1 = blend(na[k].control1, nb[k].control1);
            nodes[k].control2 = blend(na[k].control2, nb[k].control2);
        }
    }
}

void CShapeSet::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t(m_outlines.GetSize());
        for (const auto& outline : m_outlines) {
            // A null outline is stored with closed 1, width 1 and no nodes, and is read back as an
            // empty outline, not a null one.
            const int n = outline ? outline->GetCount() : 0;
            ar << std::int32_t(outline ? outline->closed : 1) << (outline ? outline->width : 1.0f) << std::int32_t(n);
            for (int k = 0; k < n; ++k) WritePathNodeRecord(ar, (*outline->nodes)[k]);
        }
        m_transform.Serialize(ar);
        return;
    }

    const int build = GetFileBuild();
    const std::size_t count = ar.ReadInt32Count(kOutlineHeaderSize);
    // Everything is read into locals first; the set changes only from the Clear below on, so a
    // read that throws leaves it whole. The stored bounds are not part of the record.
    CShapeOutlineArray outlines;
    outlines.SetSize(int(count));
    for (auto& outline : outlines) {
        outline = std::make_unique<CShapeOutline>();
        ar >> outline->closed >> outline->width;
        const std::size_t n = ar.ReadInt32Count(PathNodeRecordSize(build));
        outline->nodes = std::make_unique<CBezierNodeArray>();
        outline->nodes->SetSize(int(n));
        for (CPathNode& node : *outline->nodes) ReadPathNodeRecord(ar, node, build);
    }
    CObjectTransform transform;
    transform.Serialize(ar);

    Clear();
    m_outlines.Swap(outlines);
    m_transform = transform;
}

// Lays nodes along the records, with cur kept at the last node's point. An empty buffer gives an
// empty node array; the closed flag and width of out are not touched.
void CShapeSet::OutlineFromContour(const CGlyphOutline& contour, CShapeOutline& out)
{
    namespace ob = outline_buffer;
    out.nodes = std::make_unique<CBezierNodeArray>();
    CBezierNodeArray& nodes = *out.nodes;
    if (ob::BufferSize(contour.outline) == 0) return;

    const ob::Pt start = ob::StartPoint(contour.outline);
    CFPoint cur(start.x, start.y);
    nodes.Add(CornerNode(cur));
    ob::ForEachRecord(contour.outline, [&](const ob::Record& record) {
        auto pointAt = [&record](int i) {
            const ob::Pt p = record.At(i);
            return CFPoint(p.x, p.y);
        };
        if (record.type == ob::kLine) {
            for (int i = 0; i < record.count; ++i) nodes.Add(CornerNode(pointAt(i)));
            if (record.count > 0) cur = pointAt(record.count - 1);
        } else if (record.type == ob::kQSpline) {
            // Piece j runs from the current point with control c[j] to the middle of c[j] and
            // c[j + 1], the last piece to c[count - 1]; each is raised exactly to a cubic.
            for (int j = 0; j + 1 < record.count; ++j) {
                const CFPoint q = pointAt(j);
                const CFPoint next = pointAt(j + 1);
                // From (0, 0) with points (4, 8), (12, 8), (16, 0), the first piece ends at the
                // middle (8, 8) and the second at (16, 0).
                const CFPoint e = j + 2 == record.count ? next : CFPoint((q.x + next.x) / 2.0f, (q.y + next.y) / 2.0f);
                // Each handle lies two thirds of the way from its end to q: from (0, 0) over (3,
                // 3) to (6, 0) they are (2, 2) and (4, 2). The reference must not be used after
                // nodes.Add, which may move the array.
                CPathNode& last = nodes[nodes.GetUpperBound()];
                last.control2 = CFPoint(cur.x * 0.33333334f + q.x * 0.6666667f, cur.y * 0.33333334f + q.y * 0.6666667f);
                CPathNode node;
                node.point = e;
                node.control1 = CFPoint(e.x * 0.33333334f + q.x * 0.6666667f, e.y * 0.33333334f + q.y * 0.6666667f);
                node.control2 = e;
                // The pieces of one spline meet with a common tangent.
                node.smooth = 1;
                node.selected = 0;
                nodes.Add(node);
                cur = e;
            }
        }
    });
    // The contour ends on its start point: the last node stands for node 0.
    const int last = nodes.GetUpperBound();
    // The closing segment arrives at node 0 with the last node's handle, so that handle is kept
    // before the duplicate goes. A contour with only a start point ends here with no nodes.
    nodes[0].control1 = nodes[last].control1;
    nodes.RemoveAt(last);
}
