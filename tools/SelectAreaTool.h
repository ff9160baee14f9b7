#pragma once

// The selection tools of the painter: they draw, move and extend the scene's painter selection
// area, which limits every painter tool and filter to the selected pixels. Rectangle, ellipse,
// free draw and curve are the first four sub-tools of the selection group; the horizontal and
// vertical line tools follow. Each change of the area is one undo pair.

#include "geometry/FPointArray.h"
#include "tools/Tool.h"

#include <vector>

class CPainter;
class CSelectionArea;

constexpr UINT kSelectionInsideCursor = 219;
constexpr UINT kSelectionOutsideCursor = 218;

class CSelectAreaTool : public CNamedTool {
public:
    CSelectAreaTool(int id, std::string name, std::string caption, std::string hint);

    // The rectangle and ellipse press: a press inside without Shift drags the selection, any
    // other press draws a new shape (joined to the selection with Shift).
    void OnLButtonDown(UINT flags, CPoint* point) override;
    void OnPenDown(UINT flags, CPoint* point, float pressure) override;
    // 219 over the selection or while it is dragged, else 218.
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    void GetMenuItems(CMenuItemList* items) override;

    virtual void BeginDrag(const POINT& start);
    virtual void UpdateDrag(int moving, const POINT& start, POINT& previous, const POINT& current);
    int IsMoving() const { return m_moving; }

protected:
    // The first half of the undo pair, the outline's animation stopped.
    CSelectionArea& StartChange();
    // The mask built, the canvas redrawn, the animation on again, the second half of the pair.
    void FinishChange(CSelectionArea& area);
    // The area shape of two corners: the rectangle, or the ellipse inscribed in it.
    virtual void SetShape(CSelectionArea& area, const RECT& r);

    int m_moving = 0;
};

class CRectSelectTool : public CSelectAreaTool {
public:
    static constexpr int kPaletteId = 312;
    // Starts the canvas's outline animation timer.
    CRectSelectTool();
};

class CElipseSelectTool : public CSelectAreaTool {
public:
    static constexpr int kPaletteId = 317;
    CElipseSelectTool();

protected:
    void SetShape(CSelectionArea& area, const RECT& r) override;
};

class CFreeSelectTool : public CSelectAreaTool {
public:
    CFreeSelectTool();
    void OnLButtonDown(UINT flags, CPoint* point) override;
    // The polyline being drawn, for the canvas overlay.
    const std::vector<POINT>& GetPoints() const { return m_points; }

private:
    std::vector<POINT> m_points;
};

class CCurveSelectTool : public CSelectAreaTool {
public:
    static constexpr int kPaletteId = 319;
    CCurveSelectTool();
    // Nodes are added by clicks and shaped by drags; a double click ends the shape.
    void OnLButtonDown(UINT flags, CPoint* point) override;
};

// A click selects one line of pixels, one object-space unit wide, over the whole painter image.
class CLineSelectTool : public CSelectAreaTool {
public:
    CLineSelectTool(int id, std::string name, std::string caption, std::string hint, bool vertical);
    void OnLButtonDown(UINT flags, CPoint* point) override;

private:
    bool m_vertical;
};

class CVLineSelectTool : public CLineSelectTool {
public:
    static constexpr int kPaletteId = 1809;
    CVLineSelectTool();
};

class CHLineSelectTool : public CLineSelectTool {
public:
    static constexpr int kPaletteId = 1808;
    CHLineSelectTool();
};

// The pixel of an object-space coordinate: truncation toward zero after adding 1 to a negative
// value, so that values above -2 give 0 (how the wand and the line tools round).
int ImagePixelOf(float objectCoordinate);
