#pragma once

// A pen-pressure curve of a brush: up to 256 control points in 0..255 x 0..255, a line mode, and
// its own evaluator, which Prepare loads and rescales to percent on both axes.

#include "geometry/CurveModel.h"
#include "geometry/FPoint.h"

#include <cstdint>

class CArchive;

class CPaintBrushCurve {
public:
    static constexpr int kMaxPoints = 256;

    // (0, 0) and (255, 255) in spline mode.
    CPaintBrushCurve();
    CPaintBrushCurve(const CPaintBrushCurve& other) { *this = other; }
    // Count, line mode and the 256 points; the evaluator is not copied and needs a Prepare.
    CPaintBrushCurve& operator=(const CPaintBrushCurve& other);

    void Invert();   // y becomes 255 - y in every slot
    void Mirror();   // swaps the y of point i and point count - 1 - i for i below count / 2
    void Reset();    // (0, 0), (255, 255), count 2
    // The control points of a curve model, at most 256; a model of fewer than two points leaves
    // the curve as it was.
    void SetFrom(const CCurveModel& model);
    // Gives a model the line mode, the points and the range 0..255 on both axes.
    void LoadInto(CCurveModel& model) const;
    // Loads the evaluator and rescales it to 0..100 on both axes: it then maps a pressure in
    // percent to a factor in percent.
    void Prepare();
    // The evaluator at a pressure in percent; prepared first when the curve changed through one
    // of the operations here since the last Prepare (direct edits of the points need a Prepare).
    float Evaluate(float percent);

    // Count, the points (x, y), line mode. A count outside 2..256 fails the read and leaves the
    // curve as it was.
    void Serialize(CArchive& ar);

    CFPoint points[kMaxPoints];
    std::int32_t count = 2;
    std::int32_t lineMode = 0;

private:
    CCurveModel m_model;
    bool m_prepared = false;
};

// Fills the point slots of a brush curve: the given two points, the rest (i / 255, 1), which
// take no part until a count grows over them.
void ResetCurveSlots(CFPoint* points, const CFPoint& first, const CFPoint& second);
// Gives a curve model the line mode, the points and the range 0..255 on both axes. The model
// rebuilds when it is next evaluated, so a caller that rescales it first never fits the raw points
// (a damaged record may hold huge values there).
void LoadCurvePoints(CCurveModel& model, int lineMode, const CFPoint* points, int count);
// The point slots a count may address: 0..256.
int UsedCurvePoints(int count);
// Reads a stored point count of a brush curve: 2..256 and within the bytes left, else the read fails.
std::int32_t ReadCurvePointCount(CArchive& ar);
