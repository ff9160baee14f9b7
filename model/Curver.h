#pragma once

// The graphic object whose picture is a vector outline: closed or open Bezier paths in its shape
// set, drawn through the decorations. The base of every outline-based kind.

#include "model/GraphObj.h"

class CBezierPath;
class CPaintBrush;

class CCurver : public CGraphObj {
public:
    CCurver();
    // The path becomes the outline. An open path is drawn by exactly one Brush decoration of the
    // given width, with a copy of the given brush (or of the "Paint pixels" tool's brush).
    explicit CCurver(const CBezierPath& path, int width = 1, const CPaintBrush* brush = nullptr);
    ~CCurver() override;

    // Without an outline the object is unusable (0); otherwise it gets its timeline row.
    int OnAfterLoad() override;

    void SetStrokeWidth(int width) { m_strokeWidth = width; }
    int GetStrokeWidth() const { return m_strokeWidth; }
    // Centres the outline on the origin and moves the position so that the object stays put.
    void CenterOrigin();
    // The closed flag of the first outline.
    int GetOutlineMode() const;
    void SetOutlineMode(int mode);
    // The outline becomes the path alone, closed.
    void SetOutline(const CBezierPath& path);
    // Makes the first outline's four corner nodes a w x h rectangle with straight edges, shown
    // at scale 1 around the origin, and moves the object so that its centre stays where it was
    // on the canvas. False, with nothing changed, for a size below 1 x 1 or an outline of fewer
    // than four nodes. The "Restore to Original Image Size" of pictures and movies.
    bool ResizeRectangleKeepingCentre(int w, int h);

protected:
    // Replaces the outline by a new set holding the path with its closed flag.
    void ReplaceOutline(const CBezierPath& path);

    int m_strokeWidth = 1;
};

// The brush a new open curve copies when none is given: the "Paint pixels" tool's, or the brush
// defaults while no such tool exists.
const CPaintBrush& GetPaintToolBrush();
// The tool layer installs where the "Paint pixels" tool keeps its brush.
void SetPaintToolBrushSource(const CPaintBrush* (*source)());
