#pragma once

// The skirl tool of the palette: a drag on an object skews it. Without Shift the drag changes
// its skirl (a parallelogram), with Shift its trapezia; both are kept in percent of the object's
// unskewed bounds. Pictures of their own (images, painters, movies, compounds, simulated
// controls) cannot be skewed. Each drag is one undo step.

#include "tools/Tool.h"

class CGraphObj;

class CSkirlTool : public CTool {
public:
    static constexpr int kId = 330;
    static constexpr UINT kShiftCursor = 1534;
    static constexpr UINT kCursor = 1535;

    CSkirlTool();

    void OnLButtonDown(UINT flags, CPoint* point) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;

    // One step of the drag: the move from `last` to `current` (canvas pixels) at the zoom
    // changes the object's skirl, or its trapezia with Shift, and clamps them.
    static void ApplyStep(CGraphObj& object, POINT last, POINT current, float zoom, bool shift);
};

// 1 while a skirl drag runs: the edit handles then draw the skewed outline.
int IsSkirlDragActive();
// The object types that hold a picture rather than an outline and so cannot be skewed.
bool IsUnskewableType(const std::string& typeName);
