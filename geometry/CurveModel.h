#pragma once

// A transfer curve that can be looked up: the control points of CSplineCurve plus evaluation
// segments rebuilt from them (one per spline piece, or one polyline in line mode).

#include "geometry/CurvePolyline.h"
#include "geometry/SplineCurve.h"
#include "platform/WinTypes.h"

#include <memory>
#include <vector>

class CCurveModel : public CSplineCurve {
public:
    CCurveModel() = default;
    // Copies the curve; the copy rebuilds its own segments when first evaluated.
    CCurveModel(const CCurveModel& other) : CSplineCurve(other) {}
    CCurveModel& operator=(const CCurveModel& other)
    {
        Assign(other);
        return *this;
    }

    void SetPoints(const CFPoint* points, int count);
    void Assign(const CSplineCurve& other);
    // x range left..right, y range top..bottom; the points stay.
    void SetRangeRect(const RECT& r);

    // y at x, from the first segment whose x span holds x; 0 outside every segment. Not clamped
    // to the y range. Rebuilds first when there are no segments.
    float Evaluate(float x);

    // Equal line mode, range, point count and points, compared exactly.
    bool operator==(const CCurveModel& other) const;

    void Rebuild();
    void ClearSegments() { m_segments.clear(); }
    int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }

private:
    std::vector<std::unique_ptr<CCurvePolyline>> m_segments;
};
