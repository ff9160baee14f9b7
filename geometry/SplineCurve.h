#pragma once

// An editable transfer curve: a few control points inside a value rectangle, drawn and looked up
// either as the smooth spline through them or as the straight polyline between them. The
// evaluator (CCurveModel) and the curve control's model build on it.

#include "geometry/FPointArray.h"
#include "geometry/PathNode.h"

class CSplineCurve {
public:
    // Range 0..255 on both axes, spline mode, and the points (0, 0), (60, 60), (120, 120),
    // (400, 180); the last lies beyond the range until the first SetRange clamps it.
    CSplineCurve();

    void SetPoints(const CFPoint* points, int count);
    void GetPoints(CFPointArray& out) const { out = m_points; }
    const CFPointArray& Points() const { return m_points; }
    int GetPointCount() const { return m_points.GetSize(); }

    // Stores the range; the points stay where they are.
    void SetRangeValues(float xMin, float xMax, float yMin, float yMax);
    // Maps every x (y) linearly from the current range onto the new one; the stored range is not
    // changed. A current range of zero width maps every point onto the new minimum.
    void RescaleX(float newMin, float newMax);
    void RescaleY(float newMin, float newMax);
    // Rescales the points onto the new range, stores it and clamps every point into it.
    void SetRange(float xMin, float xMax, float yMin, float yMax);
    // Mirrors every y inside the current y range.
    void FlipY();
    // Range, line mode and points.
    void Assign(const CSplineCurve& other);

    // The spline through the control points as Bezier nodes.
    void FitBezier(CBezierNodeArray& nodes) const;

    float GetXMin() const { return m_xMin; }
    float GetXMax() const { return m_xMax; }
    float GetYMin() const { return m_yMin; }
    float GetYMax() const { return m_yMax; }
    int GetLineMode() const { return m_lineMode; }
    void SetLineMode(int mode) { m_lineMode = mode; }

protected:
    CFPointArray m_points;
    float m_xMin = 0.0f;
    float m_xMax = 255.0f;
    float m_yMin = 0.0f;
    float m_yMax = 255.0f;
    int m_lineMode = 0;
};
