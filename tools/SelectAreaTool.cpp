/*
 * Turns canvas presses into changes of the scene's one selection area. Rectangle, ellipse,
 * free-draw and curve presses share one frame: StartChange records the old area and stops the
 * outline animation, a drag loop or path editor shapes the area, and FinishChange builds the mask
 * and records the result. The line tools keep the same undo order themselves, after finding a
 * painter with an image. Shift extends the selection through the copy taken by SaveForRestore,
 * which MergeWithSaved joins to the new shape, so that copy must be taken before the new shape
 * replaces the area.
 */
#include "tools/SelectAreaTool.h"

#include "geometry/AffineMatrix.h"
#include "geometry/BezierPath.h"
#include "geometry/CanvasOverlay.h"
#include "geometry/CanvasWindow.h"
#include "geometry/EditablePath.h"
#include "geometry/KeyState.h"
#include "geometry/OverlayDraw.h"
#include "model/Scene.h"
#include "model/SelectionAreaComand.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/CanvasDragLoop.h"
#include "tools/GraphHandles.h"
#include "tools/PainterToolHost.h"
#include "tools/ShapeDrag.h"
#include "tools/ToolGroups.h"
#include "tools/ToolMenuItems.h"

#include <cmath>
#include <cstdio>

namespace {

bool ShiftDown() { return IsPathKeyDown(kPathKeyShift); }

CSelectionArea& Area() { return GetScene().GetSelectionArea(); }

void Redraw() { GetPainterToolHost()->RedrawCanvas(); }

// Bounds of left 10, top 20, right 110, bottom 70 show as "Lefttop:(10,20),Size(100,50)". Four
// 32-bit numbers of up to 11 characters and the fixed text need at most 64 bytes, so the buffer
// suffices.
void ShowBounds(const CSelectionArea& area)
{
    const RECT b = area.GetBoundsRect();
    char text[96];
    std::snprintf(text, sizeof(text), "Lefttop:(%d,%d),Size(%d,%d)", static_cast<int>(b.left), static_cast<int>(b.top),
                  static_cast<int>(b.right - b.left), static_cast<int>(b.bottom - b.top));
    GetPainterToolHost()->ShowStatus(text);
}

// The free-draw polyline over the canvas, inverting what lies below.
class CPolylineOverlay : public CCanvasOverlay {
public:
    explicit CPolylineOverlay(const std::vector<POINT>& points) : m_points(points)
    {
        // Remembers the overlay it displaces, so overlays nest as long as they are destroyed in
        // reverse order.
        m_previous = CurrentCanvasOverlay;
        CurrentCanvasOverlay = this;
    }
    ~CPolylineOverlay() override
    {
        // Puts the earlier overlay back only while this one is still current; a later overlay is
        // left in place.
        if (CurrentCanvasOverlay == this) CurrentCanvasOverlay = m_previous;
    }
    void Draw() override
    {
        if (m_points.size() > 1) GLDrawInvertPolyline(m_points.data(), static_cast<int>(m_points.size()));
    }

private:
    // A reference, so points added during the drag show at the next redraw; the vector must
    // outlive the overlay.
    const std::vector<POINT>& m_points;
    CCanvasOverlay* m_previous = nullptr;
};

}  // namespace

// 3.7 gives 3; -2.5 becomes -1.5 and then -1, which the line tools reject as outside the image.
int ImagePixelOf(float v)
{
    if (v < 0.0f) v += 1.0f;
    return static_cast<int>(v);
}

CSelectAreaTool::CSelectAreaTool(int id, std::string name, std::string caption, std::string hint)
    : CNamedTool(id, std::move(name), std::move(caption), std::move(hint))
{
    SetEditsObject(1);
}

void CSelectAreaTool::OnPenDown(UINT flags, CPoint* point, float)
{
    OnLButtonDown(flags, point);
}

BOOL CSelectAreaTool::OnSetCursor(CWnd*, CPoint* point)
{
    const bool inside = point && Area().HitTest(*point);
    return SetToolCursor(inside || m_moving ? kSelectionInsideCursor : kSelectionOutsideCursor);
}

void CSelectAreaTool::GetMenuItems(CMenuItemList* items)
{
    AddSelectionAreaMenuItems(items);
}

void CSelectAreaTool::BeginDrag(const POINT&) {}

// Call this only after the checks that may give up the press: FinishChange has to follow on every
// path, or the undo pair stays half done and the outline stays still.
CSelectionArea& CSelectAreaTool::StartChange()
{
    { CSelectionAreaComand before(0); }
    CSelectionArea::SetAnimate(0);
    return Area();
}

// The mask is built before the second undo half is recorded, so that half sees the finished area.
// Clearing m_moving last hands the cursor back to the plain hit test.
void CSelectAreaTool::FinishChange(CSelectionArea& area)
{
    area.BuildMask(0);
    Redraw();
    CSelectionArea::SetAnimate(1);
    { CSelectionAreaComand after(1); }
    m_moving = 0;
}

void CSelectAreaTool::SetShape(CSelectionArea& area, const RECT& r)
{
    area.SetRectangle(r);
}

// Shift is read anew at each mouse step, so a drag begun inside moves the area or draws a shape
// depending on the key at that moment. Moves are relative to the previous point, while shapes span
// from the fixed start; an override must advance previous itself, because the caller does not.
void CSelectAreaTool::UpdateDrag(int moving, const POINT& start, POINT& previous, const POINT& current)
{
    CSelectionArea& area = Area();
    if (moving && !ShiftDown())
        area.Move(previous, current);
    else
        SetShape(area, RectFromPoints(start, current));
    previous = current;
    Redraw();
}

void CSelectAreaTool::OnLButtonDown(UINT, CPoint* point)
{
    if (!point) return;
    CSelectionArea& area = StartChange();
    const bool inside = area.HitTest(*point);
    if (inside)
        m_moving = 1;
    else if (!ShiftDown())
        area.Clear();
    // After the possible Clear, so a plain press outside saves an emptied area and the final merge
    // brings nothing old back.
    area.SaveForRestore();
    const POINT start = *point;
    POINT previous = start;
    BeginDrag(start);
    // The loop's own previous point is ignored in favour of the local one, which UpdateDrag
    // receives by reference.
    RunCanvasDrag(GetPainterToolHost()->GetCanvas(), start, [&](POINT, POINT p) {
        ShowBounds(area);
        UpdateDrag(inside ? 1 : 0, start, previous, p);
    });
    area.MergeWithSaved();
    FinishChange(area);
}

CRectSelectTool::CRectSelectTool()
    : CSelectAreaTool(kPaletteId, "PAINTER_CLIP", "Rectangle Selection",
                      "Create rectangle selection area, click out side of the current selection area to remove all "
                      "selecton area")
{
    // The canvas animates the selection outline on this timer.
    if (CWnd* canvas = GetCanvasWnd())
        if (canvas->GetSafeHwnd()) canvas->SetTimer(11, 100, nullptr);
}

CElipseSelectTool::CElipseSelectTool()
    : CSelectAreaTool(kPaletteId, "PAINTER_ELIPSE", "Elipse Selection", "Create elipse selection area")
{
}

void CElipseSelectTool::SetShape(CSelectionArea& area, const RECT& r)
{
    area.SetEllipse(r);
}

CFreeSelectTool::CFreeSelectTool()
    : CSelectAreaTool(kFreeDrawSelectionToolId, "PAINTER_FREE", "Free Draw Selection", "draw selection area")
{
}

// Replaces the base press: points are collected while the button is held and become a polygon only
// at the end. Without Shift the saved copy is dropped, so the merge has no older selection to
// join.
void CFreeSelectTool::OnLButtonDown(UINT, CPoint* point)
{
    if (!point) return;
    CSelectionArea& area = StartChange();
    const bool inside = area.HitTest(*point);
    if (inside) m_moving = 1;
    if (ShiftDown())
        area.SaveForRestore();
    else
        area.ClearSaved();
    // A press inside without Shift moves the area; the other three combinations draw.
    const bool drawing = !inside || ShiftDown();
    if (drawing) {
        area.Clear();
        m_points.assign(1, *point);
    }
    {
        // The inner block takes the overlay down before m_points is cleared. When the press only
        // moves the area, m_points is empty and Draw, which wants at least two points, shows
        // nothing.
        CPolylineOverlay overlay(m_points);
        RunCanvasDrag(GetPainterToolHost()->GetCanvas(), *point, [&](POINT previous, POINT p) {
            if (drawing)
                m_points.push_back(p);
            else
                area.Move(previous, p);
            Redraw();
        });
    }
    if (drawing) {
        area.SetPolygonFromPoints(m_points.data(), static_cast<int>(m_points.size()));
        area.MergeWithSaved();
        m_points.clear();
    }
    FinishChange(area);
}

CCurveSelectTool::CCurveSelectTool()
    : CSelectAreaTool(kPaletteId, "PAINTER_POLY", "Curve Selection",
                      "draw Free shape selection area, Drag and drop to draw,double click to end")
{
}

// The plain press inside is an ordinary move; any other press hands the click to a temporary
// closed path, whose nodes are flattened to a polygon.
void CCurveSelectTool::OnLButtonDown(UINT, CPoint* point)
{
    if (!point) return;
    CSelectionArea& area = StartChange();
    const bool inside = area.HitTest(*point);
    if (ShiftDown())
        area.SaveForRestore();
    else
        area.ClearSaved();
    if (inside && !ShiftDown()) {
        m_moving = 1;
        RunCanvasDrag(GetPainterToolHost()->GetCanvas(), *point, [&](POINT previous, POINT p) {
            area.Move(previous, p);
            Redraw();
        });
    } else {
        area.Clear();
        CEditablePath path;
        path.SetEditMode(PathEditMode::Create);
        path.SetClosed(1);
        // The nodes are read as soon as this returns, so the user's whole editing of the curve has
        // to take place inside the call.
        path.OnClick(GetPainterToolHost()->GetCanvas(), point->x, point->y);
        CBezierNodeArray nodes;
        path.GetNodes(nodes);
        CFPointArray flat;
        FlattenBezierNodes(nodes, flat);
        // Taking the address of the first point needs at least one point.
        if (flat.GetSize() > 0) {
            area.SetPolygon(&flat[0], flat.GetSize());
            area.MergeWithSaved();
        }
    }
    FinishChange(area);
}

CLineSelectTool::CLineSelectTool(int id, std::string name, std::string caption, std::string hint, bool vertical)
    : CSelectAreaTool(id, std::move(name), std::move(caption), std::move(hint)), m_vertical(vertical)
{
}

// Selects a one-unit strip through the press point in the painter's own space, then maps it to the
// view, so the strip follows a rotated or scaled painter. A press inside without Shift moves the
// selection instead.
void CLineSelectTool::OnLButtonDown(UINT, CPoint* point)
{
    if (!point) return;
    CPainterToolHost* host = GetPainterToolHost();
    // Checked before the first undo half is recorded, so a press without a usable painter changes
    // nothing and leaves no unfinished pair.
    auto* painter = dynamic_cast<CPainter*>(PickObjectForEdit(*point, FALSE));
    if (!painter || !painter->GetImage()) {
        host->ShowStatus("There is not selected painter object!");
        return;
    }
    CSelectionArea& area = Area();
    { CSelectionAreaComand before(0); }
    const bool inside = area.HitTest(*point);
    if (!ShiftDown() && !inside) area.Clear();
    // With Shift this keeps the old selection for the merge below; after a plain press outside it
    // keeps the area just emptied.
    area.SaveForRestore();
    if (inside && !ShiftDown()) {
        RunCanvasDrag(host->GetCanvas(), *point, [&](POINT previous, POINT p) {
            area.Move(previous, p);
            Redraw();
        });
    } else {
        CObjectTransform* transform = painter->GetTransform();
        const CFPoint local = transform->MapFPoint(CFPoint(*point), true);
        const RECT image = painter->GetImageRect();
        const int column = ImagePixelOf(local.x - static_cast<float>(image.left));
        const int row = ImagePixelOf(local.y - static_cast<float>(image.top));
        // Column and row serve only this test. In an image 100 wide whose left is 0, x 99.9 gives
        // column 99 and passes, while x 100 gives column 100 and fails.
        if (column < 0 || row < 0 || column >= image.right - image.left || row >= image.bottom - image.top) {
            // Outside the image: the selection stays as the press left it, still one undo step.
            area.BuildMask(1);
            Redraw();
            { CSelectionAreaComand after(1); }
            return;
        }
        const float l = static_cast<float>(image.left), t = static_cast<float>(image.top);
        const float r = static_cast<float>(image.right), b = static_cast<float>(image.bottom);
        CFPoint corners[4];
        // The strip starts at the exact press coordinate, not at a pixel edge: a local x of 12.4
        // gives 12.4 to 13.4 over the full height. The corners run around the outline, as a
        // polygon needs.
        if (m_vertical) {
            corners[0] = CFPoint(local.x, t);
            corners[1] = CFPoint(local.x, b);
            corners[2] = CFPoint(local.x + 1.0f, b);
            corners[3] = CFPoint(local.x + 1.0f, t);
        } else {
            corners[0] = CFPoint(l, local.y);
            corners[1] = CFPoint(l, local.y + 1.0f);
            corners[2] = CFPoint(r, local.y + 1.0f);
            corners[3] = CFPoint(r, local.y);
        }
        // The corners are in object space, but the area is hit-tested and moved with canvas
        // points, so they are mapped before use.
        CAffineMatrix toView;
        transform->GetMatrix(toView);
        for (CFPoint& c : corners) c = toView.MapPointValue(c);
        area.Clear();
        area.SetPolygon(corners, 4);
        area.MergeWithSaved();
    }
    area.BuildMask(0);
    Redraw();
    { CSelectionAreaComand after(1); }
}

CVLineSelectTool::CVLineSelectTool()
    : CLineSelectTool(kPaletteId, "PAINTER_VLine", "Vertical Line Selection", "Click to Select Vertical Line", true)
{
}

CHLineSelectTool::CHLineSelectTool()
    : CLineSelectTool(kPaletteId, "PAINTER_HLine", "Horizonal Line Selection", "Click to Select Horizonal Line", false)
{
}
