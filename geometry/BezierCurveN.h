#pragma once

// A Bezier curve of any degree from 0 to 9 (1 to 10 control points), with de Casteljau
// evaluation and splitting, a flatness test and the points offset to either side of it. The
// offset strip of PathForm and the point mapper along a path share its offset rule.

#include "geometry/FPoint.h"

#include <array>
#include <memory>

class CBezierCurveN {
public:
    static constexpr int kMaxPoints = 10;

    CBezierCurveN() = default;
    explicit CBezierCurveN(int count) { Alloc(count); }

    // Room for count points (clamped to 1..10), all at the origin.
    void Alloc(int count);
    void Free() { m_count = 0; }
    // Copies count points from source.
    void SetPoints(const CFPoint* source);
    void CopyPoints(const CBezierCurveN& other);

    int GetCount() const { return m_count; }
    CFPoint* GetPoints() { return m_points.data(); }
    const CFPoint* GetPoints() const { return m_points.data(); }
    CFPoint& operator[](int i) { return m_points[i]; }
    const CFPoint& operator[](int i) const { return m_points[i]; }
    const CFPoint& First() const { return m_points[0]; }
    const CFPoint& Last() const { return m_points[m_count - 1]; }

    CFPoint Evaluate(float t) const;
    // De Casteljau at t: left gets the part 0..t, right the part t..1; both get this count.
    void SplitInto(float t, CBezierCurveN& left, CBezierCurveN& right) const;
    // This curve keeps 0..t; the returned one is t..1.
    std::unique_ptr<CBezierCurveN> SplitOff(float t);
    // 1 when every control point lies within tolerance of the line through the two points that
    // lie farthest apart (or all of them lie within tolerance of each other).
    int IsFlat(float tolerance) const;

    // The curve point at t moved by d along the unit normal (-dy, dx) (Left) or (dy, -dx)
    // (Right) of its direction (dx, dy) there. Where the first derivative vanishes, the first
    // higher difference curve that does not gives the direction.
    CFPoint OffsetPointLeft(float t, float d) const;
    CFPoint OffsetPointRight(float t, float d) const;

private:
    CFPoint Direction(float t) const;

    std::array<CFPoint, kMaxPoints> m_points{};
    int m_count = 0;
};
