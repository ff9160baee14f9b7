/*
 * Both tools turn a press into a drag loop that changes the scene's one selection area, then
 * rebuild the area's mask and redraw. The move tool needs a painter under the press and carries
 * its pixels along with the outline; the transform tool changes the outlines alone, through the
 * area's handle box. Animation of the outline is a static switch that a drag turns off at its
 * start and on again at its end. Undo rests on a pair of short-lived command objects, one made
 * before the edits and one after, so their scopes must stay on either side of the loop.
 */
#include "tools/SelectionMoveTool.h"

#include "geometry/AffineMatrix.h"
#include "geometry/KeyState.h"
#include "geometry/PathHandles.h"
#include "geometry/ViewTransform.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "model/SelectionAreaComand.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/CanvasDragLoop.h"
#include "tools/GraphHandles.h"
#include "tools/PainterToolHost.h"
#include "tools/SelectAreaTool.h"
#include "tools/ShapeDrag.h"
#include "tools/ToolMenuItems.h"

#include <cstdio>

namespace {

// Hit codes of the handle box: below 0 is the inside of the box, this one is the rotation handle,
// and the others are passed on to the sizing drag.
constexpr int kRotationHandle = 4;

CSelectionArea& Area() { return GetScene().GetSelectionArea(); }

void Redraw() { GetPainterToolHost()->RedrawCanvas(); }

BOOL ArrowCursor()
{
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return 1;
}

// The rectangle (10,20)-(110,70) gives "Lefttop:(10,20),Size(100,50)". Four ints of up to 11
// characters, the 19 fixed characters and the terminator need 64 bytes, so the buffer suffices.
std::string BoundsText(const RECT& b)
{
    char text[96];
    std::snprintf(text, sizeof(text), "Lefttop:(%d,%d),Size(%d,%d)", static_cast<int>(b.left), static_cast<int>(b.top),
                  static_cast<int>(b.right - b.left), static_cast<int>(b.bottom - b.top));
    return text;
}

// The box answers only while there are outlines to hold.
bool HitBox(const POINT& p, PathHandleHit& hit)
{
    CSelectionArea& area = Area();
    return !area.GetPolygons().empty() && area.HitTestHandles(p, hit);
}

}  // namespace

CSelectionMoveTool::CSelectionMoveTool() : CTool(kPaletteId)
{
    SetEditsObject(1);
    SetupToolButton(kIconName);
}

void CSelectionMoveTool::Deactivate()
{
    // The name test comes before the cast, so a current object that derives from CPainter under
    // another type name keeps its layers.
    CGraphObj* current = GetScene().GetCurrentObject();
    if (current && current->GetTypeName() == "Painter")
        if (auto* painter = dynamic_cast<CPainter*>(current)) painter->FreeLayers();
    CTool::Deactivate();
}

// The pressure is ignored: a pen press acts exactly like a left button press.
void CSelectionMoveTool::OnPenDown(UINT flags, CPoint* point, float)
{
    OnLButtonDown(flags, point);
}

void CSelectionMoveTool::OnLButtonDown(UINT, CPoint* point)
{
    if (!point) return;
    CSelectionArea& area = Area();
    CSelectionArea::SetAnimate(0);
    // Decided once, at the press. A press outside the outline still runs the drag, but its steps
    // only redraw.
    const bool hit = area.HitTest(*point);
    CPainterToolHost* host = GetPainterToolHost();
    auto* painter = dynamic_cast<CPainter*>(PickObjectForEdit(*point, FALSE));
    if (!painter) {
        host->ShowStatus("There is not selected painter object!");
        return;
    }
    { CModifyObjectComand before(painter, 0, 0); }
    // OnSetCursor keeps the inside cursor while this is set, even when the mouse outruns the
    // outline.
    m_moving = 1;
    // The lambda holds the locals by reference, which relies on RunCanvasDrag returning only when
    // the drag has ended.
    RunCanvasDrag(host->GetCanvas(), *point, [&](POINT previous, POINT p) {
        if (hit) {
            // The first step lifts the pixels under the selection as it stands, so the painter
            // moves before the outline does.
            painter->MoveFloatingSelection(previous, p);
            area.Move(previous, p);
        }
        Redraw();
    });
    // The drag is over: the drawings from here on show the outline again.
    m_moving = 0;
    // The mask is rebuilt once, from where the outline came to rest, before the animation starts
    // again.
    area.BuildMask(0);
    CSelectionArea::SetAnimate(1);
    painter->Invalidate(1);
    Redraw();
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    { CModifyObjectComand after(painter, 1, 0); }
}

BOOL CSelectionMoveTool::OnSetCursor(CWnd*, CPoint* point)
{
    if (m_moving || (point && Area().HitTest(*point))) return SetToolCursor(kSelectionInsideCursor);
    return ArrowCursor();
}

void CSelectionMoveTool::GetMenuItems(CMenuItemList* items)
{
    AddSelectionAreaMenuItems(items);
}

CTotalFormTool::CTotalFormTool() : CTool(kPaletteId)
{
    SetEditsObject(1);
    SetupToolButton(kIconName);
}

void CTotalFormTool::Activate()
{
    CSelectionArea& area = Area();
    // Fitting comes before showing, so the box does not appear with the fit of an earlier
    // selection.
    area.UpdateHandles();
    area.ShowHandles(1);
    Redraw();
}

void CTotalFormTool::Deactivate()
{
    Area().ShowHandles(0);
    Redraw();
    CTool::Deactivate();
}

void CTotalFormTool::OnPenDown(UINT flags, CPoint* point, float)
{
    OnLButtonDown(flags, point);
}

void CTotalFormTool::OnLButtonDown(UINT, CPoint* point)
{
    if (!point) return;
    CSelectionArea& area = Area();
    CSelectionArea::SetAnimate(0);
    PathHandleHit hit;
    if (!HitBox(*point, hit)) {
        // The animation was stopped before the hit test, so this exit has to start it again.
        CSelectionArea::SetAnimate(1);
        return;
    }
    { CSelectionAreaComand before(0); }
    CPainterToolHost* host = GetPainterToolHost();
    CWnd* canvas = host->GetCanvas();
    HWND hwnd = canvas ? canvas->GetSafeHwnd() : nullptr;
    if (hwnd) ::SetCapture(hwnd);
    host->ShowStatus("");
    CPathHandles& handles = area.GetHandles();
    // Mouse points go through this matrix so that steps are in scene units at whatever zoom. It is
    // taken once, so the view has to stay put during the drag.
    CAffineMatrix toScene;
    GetViewTransform().GetInverseMatrix(toScene);
    POINT previous = *point;
    MSG msg;
    while (NextCaptureMessage(msg, hwnd)) {
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message == WM_MOUSEMOVE) {
            const POINT p = CanvasPointOf(msg, canvas);
            const CFPoint from = toScene.MapPointValue(CFPoint(previous));
            const CFPoint to = toScene.MapPointValue(CFPoint(p));
            // Inside the box, the handles and the outlines shift by the same difference: (10,10)
            // to (14,7) moves both by (4,-3). In the other two cases the handles change first and
            // the outlines are then derived from them, so that order must be kept.
            if (hit.code < 0) {
                const CFPoint d(to.x - from.x, to.y - from.y);
                handles.Offset(d);
                area.Offset(d);
            } else if (hit.code == kRotationHandle) {
                handles.RotateByDragF(from, to, POINT{0, 0});
                area.TransformByHandles();
            } else {
                handles.DragHandleF(hit.code, from, to);
                area.TransformByHandles();
            }
            // Steps are relative to the last move. With the mouse at x = 10, 12, 15 they are 2 and
            // 3; without this line the second would be 5 and the box would run ahead of the mouse.
            previous = p;
            host->ShowStatus(BoundsText(area.GetBoundsRect()));
            Redraw();
            continue;
        }
        // Input accepted by these tests is dropped so that it cannot act on the document in
        // mid-drag; other messages are dispatched as usual.
        if (IsButtonOrMoveMessage(msg.message) || IsDocumentInput(msg.message)) continue;
        DispatchMessage(&msg);
    }
    // The loop may have ended because another window took the capture, which must then be left
    // alone.
    if (hwnd && ::GetCapture() == hwnd) ::ReleaseCapture();
    area.UpdateHandles();
    area.BuildMask(0);
    Redraw();
    CSelectionArea::SetAnimate(1);
    { CSelectionAreaComand after(1); }
}

// Uses the same box test as the press, so the cursor announces what a press here would do. A
// handle for which SetCursorFor sets nothing gets the arrow.
BOOL CTotalFormTool::OnSetCursor(CWnd*, CPoint* point)
{
    PathHandleHit hit;
    if (!point || !HitBox(*point, hit)) return ArrowCursor();
    if (hit.code < 0) return SetToolCursor(kSelectionInsideCursor);
    if (!Area().GetHandles().SetCursorFor(1, hit)) return ArrowCursor();
    return 1;
}

void CTotalFormTool::GetMenuItems(CMenuItemList* items)
{
    AddSelectionAreaMenuItems(items);
}
