/*
 * Wraps a region handle in a CGdiObject, with calls to create, combine, move and query it. An
 * object starts to hold a region through a Create call, CombineRgn or SetRectRgn; the last two
 * reuse a region already there. Queries on an object without one return ERROR, FALSE or an empty
 * list. The free functions at the end work on bare handles instead.
 */
#pragma once

// A region: rectangles, ellipses and polygons, combined, used as clip regions and window shapes.

#include "platform/GdiObject.h"

#include <vector>

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(const RECT* rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    // The rectangle is read at once, so rect must not be null.
    BOOL CreateEllipticRgnIndirect(const RECT* rect) { return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    BOOL CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode);
    BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    // From a list of rectangles (their union).
    BOOL CreateFromRects(const std::vector<RECT>& rects);
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    // The null second operand is allowed because RGN_COPY never reads it.
    int CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }
    BOOL EqualRgn(const CRgn* other) const;
    int OffsetRgn(int dx, int dy);
    int OffsetRgn(POINT offset) { return OffsetRgn(offset.x, offset.y); }
    void SetRectRgn(int left, int top, int right, int bottom);
    void SetRectRgn(const RECT* rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }
    int GetRgnBox(RECT* rect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
    BOOL RectInRegion(const RECT* rect) const;
    // The region as the rectangles that make it up.
    std::vector<RECT> GetRects() const;
    static CRgn* FromHandle(HRGN region);
    // Hands out the handle this object holds; no copy of the region is made.
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode);
