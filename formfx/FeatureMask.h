#pragma once

// The alpha mask of "Feature Form": opaque white inside the closed outlines of its mask lines,
// transparent elsewhere, with an optional Gaussian edge. Without mask lines everything stays
// visible.

#include "geometry/ArgbImage.h"
#include "geometry/FeatureLine.h"

// An image of rect's size whose alpha is the mask; lines are in the space of rect. An edge of 0
// or less gives a hard edge; larger edges blur with that radius (at most 32).
void BuildFeatureMask(const CFeatureLineArray& lines, const RECT& rect, int edge, CArgbImage& out);
