#pragma once

// The transfer curve inside a curve control: the points and both ranges are pixels of the
// control's drawing rectangle. Adds a selected point, the drawn polyline, hit testing and the
// editing steps the control's mouse and keys perform.

#include "geometry/CurvePolyline.h"
#include "geometry/SplineCurve.h"
#include "platform/WinTypes.h"

#include <memory>

class CDC;

// What lies under a pixel of the curve control.
enum class CurveHitKind { Point = 0, Curve = 1, None = 2 };

struct CurveHit {
    CurveHitKind kind = CurveHitKind::None;
    int index = -1;   // the control point, for a point hit
    float x = 0.0f;   // where on the curve, for a curve hit: the pixel's x and the curve's y
    float y = 0.0f;
};

class CCurveEditModel : public CSplineCurve {
public:
    void SetRect(const RECT& r) { m_rect = r; }
    RECT GetRect() const { return m_rect; }
    int GetSelected() const { return m_selected; }
    void SetSelected(int index) { m_selected = index; }

    // The curve as drawn: the control points in line mode, else the flattened spline pieces and
    // the last control point; every point clamped into the range.
    std::unique_ptr<CCurvePolyline> BuildPolyline() const;
    // A red polyline on whole pixels and the control points as 5-pixel squares, the selected
    // one filled blue, the others outlined in blue.
    void Draw(CDC* dc) const;

    // A control point's 8-pixel box first (right and bottom edges excluded), then the drawn
    // curve within 8 pixels vertically.
    CurveHit HitTest(const POINT& pixel) const;
    // Inserts between the first neighbours with x(i) < x <= x(i+1) and returns the new index;
    // -1 at or before the first point's x or beyond the last one's.
    int InsertPoint(const CFPoint& point);
    // Removes the selected point unless it is the first or the last; the selection index stays,
    // so the next point takes its place. True when a point was removed.
    bool DeleteSelected();
    // The selected point's y, clamped to the rectangle's top and bottom; x never changes.
    void MoveSelectedY(float y);

private:
    RECT m_rect{};
    int m_selected = -1;
};
