// The fills that take a mask: they fill its bytes with its own size.
#include "geometry/MaskImage.h"
#include "geometry/PolygonRasterizer.h"

namespace {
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

void CPolygonRasterizer::Transform(const CAffineMatrix&) {}
