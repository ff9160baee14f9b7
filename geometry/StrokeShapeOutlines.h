#pragma once

// Strokes outlines with a brush, spacing the stamps so that a whole number of them fits each
// outline (a closed outline then has no seam where the last stamp crowds the first).

#include "geometry/FPointArray.h"
#include "geometry/PathNode.h"
#include "platform/WinTypes.h"

class CArgbImage;
class CShapeSet;
class CStampBrush;

// The polyline of one outline: its cubic segments (and the closing one of a closed outline)
// flattened finely, each segment's start and inner points, then the end point.
void FlattenOutline(const CPathNode* nodes, int count, bool closed, CFPointArray& out);

// Strokes one outline; the brush's stamps must be prepared. The brush's spacing is changed for
// the outline and restored.
void StrokeOutline(const CPathNode* nodes, int count, bool closed, CStampBrush& brush, CArgbImage& image, int mode,
                   POINT offset);

// Strokes every outline of the set with the brush into the image, moved by offset; `mode` goes
// to the brush unchanged. The brush prepares its stamps once, first.
void StrokeShapeOutlines(const CShapeSet& shapes, CStampBrush& brush, CArgbImage& image, int mode, POINT offset);
