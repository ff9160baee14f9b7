// The fills and transforms that take the mask and matrix types.
#include "geometry/PolygonRasterizer.h"

void CPolygonRasterizer::FillCoverage(CMaskImage*, int, float, float, float, int) {}
void CPolygonRasterizer::FillWeightedCoverage(CMaskImage*, float, float, float, int) {}
void CPolygonRasterizer::FillSolid(CMaskImage*, float, float, float, int) {}
void CPolygonRasterizer::Transform(const CAffineMatrix&) {}
