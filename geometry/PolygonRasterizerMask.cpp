// The operations that take the mask, matrix and mapper types: fills into a mask's bytes, and
// mapping every contour point.
#include "geometry/AffineMatrix.h"
#include "geometry/MaskImage.h"
#include "geometry/OutlineBuffer.h"
#include "geometry/PolygonRasterizer.h"
#include "geometry/QuadMapper.h"
#include "geometry/TaperMapper.h"

using namespace outline_buffer;

namespace {
// Borrows the mask's pixels without taking them over; a null mask becomes an empty target.
RasterTarget TargetOf(CMaskImage* mask)
{
    if (!mask) return {};
    return {mask->bits, mask->width, mask->height};
}
}  // namespace

void CPolygonRasterizer::FillCoverage(CMaskImage* mask, int mode, float bold, float sweepLength, float sweepAngle,
                                      int classify)
{
    FillCoverageBytes(TargetOf(mask), mode, bold, sweepLength, sweepAngle, classify);
}

void CPolygonRasterizer::FillWeightedCoverage(CMaskImage* mask, float bold, float sweepLength, float sweepAngle,
                                              int classify)
{
    FillWeightedCoverageBytes(TargetOf(mask), bold, sweepLength, sweepAngle, classify);
}

void CPolygonRasterizer::FillSolid(CMaskImage* mask, float bold, float sweepLength, float sweepAngle, int classify)
{
    FillSolidBytes(TargetOf(mask), bold, sweepLength, sweepAngle, classify);
}

// Rewrites the points in place, so record types and counts survive. The start point is stored
// ahead of the records and needs its own call; left out, the contour would still begin at its old
// position. Bounds are recomputed once, after every contour has moved.
template <class Fn>
void CPolygonRasterizer::MapPoints(Fn&& map)
{
    for (int i = 0; i < m_contours.GetSize(); ++i) {
        BYTE* buf = m_contours[i].outline;
        // Contours without outline data have no start point to read.
        if (!BufferSize(buf)) continue;
        Pt s = StartPoint(buf);
        CFPoint out = map(CFPoint(s.x, s.y));
        WritePt(buf + 4, {out.x, out.y});
        ForEachRecord(buf, [&](const Record& r) {
            for (int k = 0; k < r.count; ++k) {
                Pt p = r.At(k);
                CFPoint q = map(CFPoint(p.x, p.y));
                r.Set(k, {q.x, q.y});
            }
        });
    }
    RecomputeBounds();
}

void CPolygonRasterizer::Transform(const CAffineMatrix& m)
{
    // An affine map of the control points is exactly the affine map of the curve.
    MapPoints([&](const CFPoint& p) { return m.MapPointValue(p); });
}

void CPolygonRasterizer::MapThrough(CTaperMapper& mapper)
{
    MapPoints([&](const CFPoint& p) {
        CFPoint out;
        mapper.Map(out, p);
        return out;
    });
}

void CPolygonRasterizer::WarpThrough(CQuadMapper& mapper)
{
    // Only stored points go through the mapper. Straight lines stay straight between their mapped
    // ends, and for a warp that is not affine a spline only approximates the warped curve.
    MapPoints([&](const CFPoint& p) {
        CFPoint out;
        mapper.Map(out, p);
        return out;
    });
}
