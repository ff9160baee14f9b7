#pragma once

// A piecewise-linear function of one variable: points ascending in x inside an integer value
// range, looked up by linear interpolation and flat beyond both ends. The particle engine keeps
// its per-emitter curves this way; the graph table control edits one on a zoomable value grid,
// and the table also carries that view: grid steps, the pixel origin of value (0, 0) and the
// pixel size of one grid cell.

#include "geometry/FPointArray.h"
#include "platform/WinTypes.h"

class CArchive;

class CGraphTable {
public:
    // One point (0, 10), selected; steps 20 by 20; range x -100..300, y -100..300; origin
    // (24, 126); cells of 37 by 24 pixels.
    CGraphTable();

    // The first y at or left of the first point, the last y at or right of the last, linear in
    // between; -1 when no segment spans x (unsorted points only). An empty table gives 0.
    float Evaluate(float x) const;

    void CopyPoints(const CGraphTable& other) { m_points = other.m_points; }
    void Assign(const CGraphTable& other) { *this = other; }

    // left = x min, top = y min, right = x max, bottom = y max.
    void SetRange(const RECT& range) { m_range = range; }
    RECT GetRange() const { return m_range; }
    void SetExtent(const CFPoint& cell) { m_cell = cell; }
    CFPoint GetExtent() const { return m_cell; }
    // Value units between two grid lines; a step below 1 is taken as 1 (the pixel scale divides
    // by it and the grid loops add it).
    void SetGridSteps(int x, int y);
    void GetGridSteps(int& x, int& y) const
    {
        x = m_stepX;
        y = m_stepY;
    }
    POINT GetOrigin() const { return m_origin; }
    void SetOrigin(const POINT& origin) { m_origin = origin; }

    const CFPointArray& Points() const { return m_points; }
    CFPointArray& Points() { return m_points; }
    int GetSelected() const { return m_selected; }
    void SetSelected(int index) { m_selected = index; }

    // The point count (32 bits), then each point's x and y. Reading replaces the points and
    // selects the first; a count below 0 or beyond the bytes left fails through the archive's
    // error with the table as it was. Range, steps, origin and cell size are the owner's.
    void Serialize(CArchive& ar);

    // Pixels per value unit, and the mapping between values and client pixels.
    float PixelsPerX() const { return m_cell.x / static_cast<float>(m_stepX); }
    float PixelsPerY() const { return m_cell.y / static_cast<float>(m_stepY); }
    float ToPixelX(float x) const { return static_cast<float>(m_origin.x) + x * PixelsPerX(); }
    float ToPixelY(float y) const { return static_cast<float>(m_origin.y) - y * PixelsPerY(); }
    // The value of a point relative to the origin, in pixels.
    CFPoint RelativeToValue(float a, float b) const;

    // The first point whose box of 3 pixels each way (edges included) holds the relative point,
    // made the selected one; -1 for none.
    int HitTestPoint(float a, float b);
    // The same without selecting.
    int FindPoint(float a, float b) const;
    // Within 2.01 pixels of the curve, its flat parts beyond both ends included.
    bool IsOverCurve(float a, float b) const;
    // A new point at the relative point's value when it lies on the curve: before the first
    // point, after the last or between a segment's ends. It becomes the selected one; returns
    // its index, or -1 off the curve.
    int InsertPointAt(float a, float b);
    // Drags the selected point by dy pixels (up is negative): its y within the y range, its x
    // kept inside the x range. A point pushed out of the client's height scrolls the view after
    // it; the origin is then clamped.
    void DragSelectedY(int dy, int clientWidth, int clientHeight);
    // Keeps the value range on screen with margins of 20 pixels left and right, 10 above and 48
    // below for the x labels.
    void ClampOrigin(int clientWidth, int clientHeight);

private:
    // Where a new point at the relative point would go on the curve; -1 when off it.
    int CurveInsertIndex(float a, float b) const;

    CFPointArray m_points;
    int m_selected = 0;
    int m_stepX = 20;
    int m_stepY = 20;
    RECT m_range{-100, -100, 300, 300};
    POINT m_origin{24, 126};
    CFPoint m_cell{37.0f, 24.0f};
};
