#pragma once

// The point list of one closed figure-text or glyph outline.

#include "geometry/FigurePoint.h"
#include "geometry/GrowableArray.h"

class CArchive;

class COutlineArray : public CGrowableArray<CFigurePoint> {
public:
    // Appends copies of other's points; returns the former point count.
    int Append(const COutlineArray& other);
    // The point count (4-byte int), then per point selected, curve (4-byte ints), x, y (floats).
    // A damaged record raises CArchiveException and leaves the list as it was.
    void Serialize(CArchive& ar);
};
