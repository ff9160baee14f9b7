#pragma once

// A small integer scan converter for hard-edged work on 8-bit masks: filling polygons with 255
// (even-odd), turning one polygon into horizontal spans, and tracing the boundaries of the set
// regions of a mask back into corner polygons. Edges are kept in 24.8 fixed point and rows are
// sampled at their top.

#include "geometry/FPointArray.h"
#include "geometry/GrowableArray.h"
#include "platform/WinTypes.h"

#include <memory>
#include <vector>

class CMaskImage;

struct SpanEdge {
    int top = 0;     // rows top .. bottom - 1
    int bottom = 0;
    long long x = 0;     // 24.8 fixed point, x at the current row
    long long step = 0;  // 24.8 fixed point per row
};
using CSpanEdgeArray = CGrowableArray<SpanEdge>;

struct MaskSpan {
    int x = 0;       // first pixel
    int y = 0;       // row
    int length = 0;  // pixels; 0 or less means none
};

// The spans of PolygonToSpans; the list owns its records.
using CSpanList = std::vector<std::unique_ptr<MaskSpan>>;

// Clears the mask, then fills all polygons together with 255 by the even-odd rule. Points are
// truncated to integers and taken relative to the mask's origin; what falls outside the mask is
// clipped.
void FillPolygonsToMask(const std::vector<const CFPointArray*>& polygons, CMaskImage* mask);
// The same over a bare buffer whose first byte lies at (originX, originY).
void FillPolygonsToBytes(const std::vector<const CFPointArray*>& polygons, BYTE* bytes, int width, int height,
                         int originX, int originY);

// Appends the spans of one polygon, row by row from the top (spans of any extent).
void PolygonToSpans(const CPointArray& polygon, CSpanList* spans);

// Appends one corner polygon per boundary of the set (non-zero) regions; holes come after the
// region around them. The bytes end up all 0, so callers pass a copy. Returns 1.
int TraceMaskOutlines(BYTE* bytes, int width, int height, std::vector<std::unique_ptr<CPointArray>>& outlines);
void TraceMaskImageOutlines(CMaskImage* mask, std::vector<std::unique_ptr<CPointArray>>& outlines);
