#pragma once

// Filling a shape set: its cubic outlines become closed contours of lines and quadratic pieces in
// 1/16 pixel for the polygon rasterizer, which fills them into masks, strokes them, or maps the
// segments near every pixel for distance-based fills.
//
// CShapeFill is how CShapeSet's fill operations work on the set's outlines, stored bounds and
// rasterizer (the set owns them all); users call the set. Every operation replaces the
// rasterizer.

#include "geometry/FPoint.h"
#include "geometry/GlyphOutlineArray.h"
#include "geometry/GrowableArray.h"
#include "geometry/OutlineList.h"
#include "geometry/PolygonRasterizer.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>

class CAffineMatrix;
class CMaskImage;
class CSegmentGrid;
class CShapeOutline;
class CShapeSet;

// One entry of a flattened outline: kind -2 the start point, 1 the end of a straight piece,
// 2 the control and then the end of a quadratic piece.
struct FlatPoint {
    CFPoint point;
    std::int32_t kind = 0;
};
using CFlatPointArray = CGrowableArray<FlatPoint>;

class CShapeFill {
public:
    CShapeFill(CShapeSet& set, RECT& storedBounds, std::unique_ptr<CPolygonRasterizer>& rasterizer)
        : m_set(set), m_bounds(storedBounds), m_rasterizer(rasterizer)
    {
    }

    // Appends the cubic P0..P3 as straight and quadratic pieces, each within a tenth of a pixel
    // (or half a pixel at the middle for a quadratic); returns the number of pieces.
    static int AppendCubicAsQuadratics(const CFPoint seg[4], CFlatPointArray& list);
    // The contour of one outline in 1/16 pixel; an open outline runs out and back. Widens the
    // stored bounds with every point written.
    CGlyphOutline BuildContourRecord(const CShapeOutline& outline);
    // A new rasterizer in the slot with one contour per outline.
    CPolygonRasterizer& BuildRasterizer();

    // Anti-aliased fill into the mask over the mask's rectangle; an open first outline is
    // filled as a stroke of its width. Only the integer part of (dx, dy) is used.
    void FillMask(CMaskImage& mask, int mode, float bold, float dx, float dy);
    // A closed copy of every outline that runs along it and back: filled with a bold distance it
    // is a stroke. The caller owns the copy.
    std::unique_ptr<CShapeSet> MakeTwoWayCopy() const;
    void StrokeIntoMask(CMaskImage& mask, int mode, float bold, float dx, float dy);
    // The average of strokes whose bold distance shrinks by a pixel at a time from width.
    void SoftStrokeIntoMask(CMaskImage& mask, int mode, int percent, float width, float dx, float dy);
    // Lists for every pixel of grid.rect the outline segments within radius, and leaves the
    // rasterizer in the slot with the contours in grid pixels and their segment tables.
    void BuildSegmentGrid(CSegmentGrid& grid, int radius, float dx, float dy);

    // Replaces the outlines by the point lists (lines between on-outline points, quadratic
    // splines through the control points); the rasterizer stays in the slot. Returns the bounds.
    RECT BuildFromContours(const COutlineList& contours);

private:
    CShapeSet& m_set;
    RECT& m_bounds;
    std::unique_ptr<CPolygonRasterizer>& m_rasterizer;
};
