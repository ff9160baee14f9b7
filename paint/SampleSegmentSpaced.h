#pragma once

// Evenly spaced samples along a stroke made of many short segments: the spacing runs on from one
// segment to the next through the carry, so a stroke sampled move by move gets the same points as
// one sampled in a single piece.

#include "geometry/FPoint.h"

#include <vector>

// Appends the points of the segment from -> to that lie spacing apart along the stroke; carry
// holds how far the stroke went since the last sample and is updated. Nothing when from == to.
void SampleSegmentSpaced(const CFPoint& from, const CFPoint& to, float spacing, std::vector<CFPoint>& out, float& carry);
