/*
 * Turns the cubic outlines of a shape set into contours of lines and quadratic splines in 1/16
 * pixel for the polygon rasterizer. BuildRasterizer is the common path: it flattens the outlines
 * and puts a new rasterizer into the slot, which FillMask and BuildSegmentGrid then move into the
 * target's pixels. The stroke functions fill a there-and-back copy through a second CShapeFill.
 * BuildFromContours goes the other way, from contours to cubics.
 */
#include "geometry/ShapeFill.h"

#include "geometry/AffineMatrix.h"
#include "geometry/BezierPath.h"
#include "geometry/GeometryRoutines.h"
#include "geometry/MaskImage.h"
#include "geometry/OutlineBuffer.h"
#include "geometry/PointMath.h"
#include "geometry/RasterMath.h"
#include "geometry/SegmentGrid.h"
#include "geometry/ShapeOutline.h"
#include "geometry/ShapeSet.h"
#include "geometry/TaperMapper.h"

#include <algorithm>
#include <cmath>

using namespace outline_buffer;
using raster_math::RoundAway;
using raster_math::Trunc;

namespace {

// Halving a cubic 12 times (4096 pieces) follows, to a tenth of a pixel, any segment whose control
// points lie within some sixteen times the largest canvas; a segment that needs more bends over
// millions of pixels, and the canvas shows a few chords of it at most. Deeper splitting only made
// huge or non-finite control points from a damaged file cost up to 2^24 pieces per segment.
constexpr int kMaxSplitDepth = 12;

// Strokes of a soft edge beyond this many would add nothing a mask can show.
constexpr int kMaxSoftSteps = 256;

CFPoint Mid(const CFPoint& a, const CFPoint& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Tries a straight piece first, then one quadratic, and halves the cubic when neither is close
// enough. At the depth limit the chord is taken whatever the error; NaN points, which pass no
// closeness test, end there too.
int AppendCubic(const CFPoint* p, CFlatPointArray& list, int depth)
{
    // The chord's middle minus the curve's middle. For (0,0), (0,8), (8,8), (8,0) it is (4,0) -
    // (4,6) = (0,-6), so that cubic is not flat.
    const CFPoint m = ((p[0] - p[1] * 2 + p[2]) * 3 + (p[1] - p[2] * 2 + p[3]) * 3) * 0.125f;
    const bool flat = std::fabs(m.x) < 0.1f && std::fabs(m.y) < 0.1f;
    if (flat || depth >= kMaxSplitDepth) {
        if (p[3].x == p[0].x && p[3].y == p[0].y) return 0;
        list.Add({p[3], 1});
        return 1;
    }
    CFPoint q;
    // A quadratic with the same end tangents has its control point where the two handle lines
    // cross. Its two entries, control and end, make one piece, hence the return of 1.
    if (IntersectLines(p[0], p[1], p[2], p[3], q)) {
        CFPoint quadMid = Mid(Mid(p[0], q), Mid(q, p[3]));
        CFPoint cubicMid = (p[0] + p[1] * 3 + p[2] * 3 + p[3]) * 0.125f;
        if (FPointDistance(quadMid, cubicMid) < 0.5f) {
            list.Add({q, 2});
            list.Add({p[3], 2});
            return 1;
        }
    }
    // De Casteljau halving: repeated midpoints give the exact control points of both halves, which
    // share mid.
    const CFPoint a = Mid(p[0], p[1]), b = Mid(p[1], p[2]), c = Mid(p[2], p[3]);
    const CFPoint ab = Mid(a, b), bc = Mid(b, c), mid = Mid(ab, bc);
    const CFPoint first[4] = {p[0], a, ab, mid};
    const CFPoint second[4] = {mid, bc, c, p[3]};
    return AppendCubic(first, list, depth + 1) + AppendCubic(second, list, depth + 1);
}

CAffineMatrix PixelScale()
{
    CAffineMatrix m;
    m.SetScale(CFPoint(0.0625f, 0.0625f));
    return m;
}

}  // namespace

int CShapeFill::AppendCubicAsQuadratics(const CFPoint seg[4], CFlatPointArray& list)
{
    return AppendCubic(seg, list, 0);
}

CGlyphOutline CShapeFill::BuildContourRecord(const CShapeOutline& outline)
{
    CGlyphOutline record;
    record.maxRow = CPolygonRasterizer::kEmptyHigh;
    record.minRow = CPolygonRasterizer::kEmptyLow;
    int count = 0;
    std::unique_ptr<CFPoint[]> poly;
    if (outline.nodes && outline.nodes->GetSize() > 0)
        poly = CBezierPath::GetControlPolygon(*outline.nodes, outline.closed, count);
    // An outline without points still yields a record: a buffer with only a start point, its row
    // range left empty.
    if (!poly || count < 1) {
        record.outline = Writer({0, 0}).Release();
        record.midRow = 0;
        return record;
    }

    CFlatPointArray list;
    list.SetSize(0, 3072);
    list.Add({poly[0], -2});
    // Neighbouring cubics share an end point: with a count of 7 the loop takes points 0 to 3, then
    // 3 to 6.
    for (int j = 0; 3 * j + 3 < count; ++j) AppendCubicAsQuadratics(&poly[3 * j], list);

    auto scaled = [](const CFPoint& p) { return Pt{p.x * 16, p.y * 16}; };
    const Pt start = scaled(list[0].point);
    Writer w(start);
    record.maxRow = record.minRow = Trunc(start.y);
    auto write = [&](const CFPoint& p) {
        Pt s = scaled(p);
        w.AddPoint(s);
        int x = RoundAway(s.x), y = RoundAway(s.y);
        record.maxRow = std::max(record.maxRow, y);
        record.minRow = std::min(record.minRow, y);
        m_bounds.left = std::min<LONG>(m_bounds.left, x);
        m_bounds.right = std::max<LONG>(m_bounds.right, x);
        m_bounds.top = std::min<LONG>(m_bounds.top, y);
        m_bounds.bottom = std::max<LONG>(m_bounds.bottom, y);
    };
    const int n = list.GetSize();
    for (int i = 1; i < n;) {
        if (list[i].kind == 2 && i + 1 < n) {
            w.BeginRecord(kQSpline);
            write(list[i].point);
            write(list[i + 1].point);
            w.EndRecord();
            i += 2;
        } else {
            w.BeginRecord(kLine);
            write(list[i].point);
            w.EndRecord();
            i += 1;
        }
    }
    if (!outline.closed) {
        // Back along the same pieces to the start: the contour encloses nothing of its own.
        for (int j = n - 1; j > 0;) {
            // The kind of a piece's end tells how far back the piece began. For entries P0, Q, P1,
            // P2 of kinds -2, 2, 2, 1, j = 3 writes a line to P1 and j = 2 a spline through Q to
            // P0.
            const int k = list[j].kind == 2 && j >= 2 ? 2 : 1;
            w.BeginRecord(k == 2 ? kQSpline : kLine);
            for (int q = 1; q <= k; ++q) write(list[j - q].point);
            w.EndRecord();
            j -= k;
        }
    }
    record.outline = w.Release();
    record.midRow = (record.maxRow + record.minRow) / 2;
    return record;
}

// Destroys the rasterizer held in the slot, so a reference from an earlier call must not be used
// after this one.
CPolygonRasterizer& CShapeFill::BuildRasterizer()
{
    m_rasterizer = std::make_unique<CPolygonRasterizer>();
    for (const auto& outline : m_set.GetOutlines()) {
        if (!outline) continue;
        m_rasterizer->Contours().Add(BuildContourRecord(*outline));
    }
    m_rasterizer->RecomputeBounds();
    return *m_rasterizer;
}

void CShapeFill::FillMask(CMaskImage& mask, int mode, float bold, float dx, float dy)
{
    if (m_set.GetOutlineCount() == 0) return;
    const CShapeOutline& first = m_set.GetOutline(0);
    if (!first.closed) bold = bold > 0 ? bold + first.width / 2 : first.width / 2;
    CPolygonRasterizer& r = BuildRasterizer();
    r.SetBounds(mask.x, mask.y, mask.x + mask.width, mask.y + mask.height);
    // Makes the mask's corner the origin, plus half a pixel (8). With dx = 2.7 and mask.x = -3 the
    // shift is 32 + 48 + 8 = 88. The contours stay moved afterwards.
    r.Offset(16.0f * Trunc(dx) - 16.0f * mask.x + 8, 16.0f * Trunc(dy) - 16.0f * mask.y + 8);
    r.FillCoverage(&mask, mode, bold, 0, 0, 0);
}

std::unique_ptr<CShapeSet> CShapeFill::MakeTwoWayCopy() const
{
    auto copy = std::make_unique<CShapeSet>();
    for (const auto& outline : m_set.GetOutlines()) {
        auto out = std::make_unique<CShapeOutline>();
        out->closed = 1;
        out->width = outline ? outline->width : 1.0f;
        out->nodes = std::make_unique<CBezierNodeArray>();
        const int n = outline ? outline->GetCount() : 0;
        if (n > 0) {
            const CBezierNodeArray& src = *outline->nodes;
            CBezierNodeArray& dst = *out->nodes;
            // Nodes A, B, C become A, B, C, A, C, B. The way back runs each segment in reverse, so
            // the arriving handle (control1) and the leaving one (control2) change places; node 0
            // and the turn use one handle for both.
            dst.SetSize(2 * n);
            for (int i = 0; i < n; ++i) dst[i] = src[i];
            dst[0].control1 = src[0].control2;
            dst[0].smooth = 0;
            CPathNode turn;
            turn.point = src[0].point;
            turn.control1 = turn.control2 = src[0].control1;
            dst[n] = turn;
            for (int i = 1; i < n; ++i) {
                const CPathNode& s = src[n - i];
                CPathNode& d = dst[n + i];
                d.point = s.point;
                d.control1 = s.control2;
                d.control2 = s.control1;
                d.smooth = s.smooth;
                d.selected = 0;
            }
        }
        copy->GetOutlines().Add(std::move(out));
    }
    return copy;
}

void CShapeFill::StrokeIntoMask(CMaskImage& mask, int mode, float bold, float dx, float dy)
{
    std::unique_ptr<CShapeSet> copy = MakeTwoWayCopy();
    // The inner fill gets local bounds and a local slot, so this set's stored bounds and
    // rasterizer stay unchanged.
    RECT bounds = copy->GetStoredBounds();
    std::unique_ptr<CPolygonRasterizer> rasterizer;
    CShapeFill(*copy, bounds, rasterizer).FillMask(mask, mode, bold, dx, dy);
}

void CShapeFill::SoftStrokeIntoMask(CMaskImage& mask, int mode, int percent, float width, float dx, float dy)
{
    CMaskImage stroke(mask.x, mask.y, mask.x + mask.width, mask.y + mask.height);
    mask.Fill(0);
    float v = static_cast<float>(percent) * width * 0.01f;
    if (!(v > 0)) return;
    // The limit comes before the conversion to int, which could not hold an infinite v. For 50
    // percent of width 8, v is 4: strokes of bold 8, 7, 6 and 5, each weighted 0.25.
    const int steps = static_cast<int>(std::min<double>(std::ceil(v), kMaxSoftSteps));
    const float weight = 1.0f / static_cast<float>(steps);
    for (int i = 0; i < steps && v > 0; ++i) {
        std::unique_ptr<CShapeSet> copy = MakeTwoWayCopy();
        RECT bounds = copy->GetStoredBounds();
        std::unique_ptr<CPolygonRasterizer> rasterizer;
        stroke.Fill(0);
        CShapeFill(*copy, bounds, rasterizer).FillMask(stroke, mode, width, dx, dy);
        width -= 1;
        v -= 1;
        mask.AddScaled(stroke, weight);
    }
}

void CShapeFill::BuildSegmentGrid(CSegmentGrid& grid, int radius, float dx, float dy)
{
    radius = std::clamp(radius, 0, 1 << 16);
    const RECT area = grid.rect;
    if (!grid.cells) grid.Allocate(area);
    if (!grid.cells) return;
    // With an area from 0 to 100 and radius 5, r runs from -5 to 105, and pixel (0, 0) is column
    // 5, row 5 of temp.
    const RECT r = {area.left - radius, area.top - radius, area.right + radius, area.bottom + radius};
    const CAffineMatrix scale = PixelScale();

    CPolygonRasterizer& wide = BuildRasterizer();
    wide.SetBounds(r.left, r.top, r.right, r.bottom);
    // The shift is in 1/16 pixel, so it has to precede the scaling to pixels.
    wide.Offset(16.0f * Trunc(dx) - 16.0f * r.left, 16.0f * Trunc(dy) - 16.0f * r.top);
    wide.Transform(scale);
    CSegmentGrid temp;
    temp.Allocate(r);
    if (temp.cells) {
        wide.BuildSegmentMap(temp.cells, temp.Width(), temp.Height(), radius);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                SegmentRef*& from = temp.cells[static_cast<size_t>(y - r.top) * temp.Width() + (x - r.left)];
                grid.cells[static_cast<size_t>(y - area.top) * grid.Width() + (x - area.left)] = from;
                // The list now belongs to grid; clearing the head keeps temp's destructor from
                // deleting it. Margin lists go with temp.
                from = nullptr;
            }
    }

    CPolygonRasterizer& exact = BuildRasterizer();
    exact.SetBounds(area.left, area.top, area.right, area.bottom);
    exact.Offset(16.0f * Trunc(dx) - 16.0f * area.left, 16.0f * Trunc(dy) - 16.0f * area.top);
    exact.Transform(scale);
    exact.BuildSegmentTables();
}

RECT CShapeFill::BuildFromContours(const COutlineList& contours)
{
    // Clear empties the set's rasterizer slot, so the new rasterizer is made after it.
    m_set.Clear();
    m_rasterizer = std::make_unique<CPolygonRasterizer>();
    m_rasterizer->SetContours(contours);
    const CGlyphOutlineArray& list = m_rasterizer->Contours();
    for (int i = 0; i < list.GetSize(); ++i) {
        CGlyphOutline c = list.GetAt(i);
        auto outline = std::make_unique<CShapeOutline>();
        CShapeSet::OutlineFromContour(c, *outline);
        m_set.GetOutlines().Add(std::move(outline));
    }
    m_rasterizer->GetBounds(&m_bounds);
    // The qualified name picks the base version even when a derived set overrides GetBounds.
    return m_set.CShapeSet::GetBounds();
}

