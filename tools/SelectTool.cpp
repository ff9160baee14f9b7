/*
 * Selects, moves, scales and rotates scene objects with the mouse, and lists the objects under the
 * menu point. A press is sorted by the scene's hit record: empty canvas starts a rubber band,
 * codes 11 and 12 edit the motion path of a selected object, and the rest goes to TrackTransform,
 * which runs its own message loop until the drag ends. OnSetCursor reads the same hit codes, so a
 * changed code has to be changed in both places. The views learn of a new selection or transform
 * through BroadcastFromCanvas.
 */
#include "tools/SelectTool.h"

#include "geometry/CanvasWindow.h"
#include "geometry/ShapeSet.h"
#include "geometry/SizingCursor.h"
#include "geometry/StatusText.h"
#include "geometry/ViewTransform.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "model/TransformsComand.h"
#include "paint/Painter.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/GraphHandles.h"
#include "tools/MenuItemList.h"
#include "tools/ToolManager.h"
#include "tools/ToolWindows.h"
#include "tools/TrackHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The key recording step runs however the drag ends.
struct KeyFrameStepAtEnd {
    ~KeyFrameStepAtEnd() { RecordKeyFrameStep(); }
};

}  // namespace

// Maps two opposite corners of the outline with the view set to identity, and restores the earlier
// setting before anything else can use it. Minimum and absolute difference cope with mirrored
// objects: corners (50,10) and (10,40) show as Lefttop (10,10), Size (40,30). Without an outline
// the size is 0.
void ShowObjectRectInStatus(CGraphObj* object)
{
    if (!object) return;
    CViewTransform& view = GetViewTransform();
    const int identity = view.GetIdentity();
    view.SetIdentity(1);
    RECT r{0, 0, 0, 0};
    if (CShapeSet* outline = object->GetOutline()) r = outline->GetBounds();
    const POINT a = object->TransformField().MapPoint(POINT{r.left, r.top}, false);
    const POINT b = object->TransformField().MapPoint(POINT{r.right, r.bottom}, false);
    view.SetIdentity(identity);
    char text[96];
    std::snprintf(text, sizeof(text), "Lefttop:(%d,%d),Size(%d,%d)", static_cast<int>(std::min(a.x, b.x)),
                  static_cast<int>(std::min(a.y, b.y)), static_cast<int>(std::labs(b.x - a.x)),
                  static_cast<int>(std::labs(b.y - a.y)));
    SetStatusText(text);
}

CSelectTool::CSelectTool() : CSelectTool(kId, "ARROW") {}

CSelectTool::CSelectTool(int id, const char* iconName) : CTool(id) { SetupToolButton(iconName); }

CAudioTool::CAudioTool() : CSelectTool(kId, "AUDIO") {}

void CSelectTool::OnLButtonDown(UINT flags, CPoint* point)
{
    if (!point) return;
    CScene& scene = GetScene();
    CSceneHitRecord hit;
    CGraphObj* object = scene.HitTestSelection(*point, hit);
    if (!object) {
        // The views hear of the emptied selection now: the band's loop runs as long as the button
        // is held, and until it ends the pages would show, and take edits for, the objects that
        // were selected before the press.
        if (scene.GetCurrentObject()) {
            scene.SelectNone();
            BroadcastFromCanvas(ChangeKind::ObjectAttributes);
        }
        RECT band{};
        TrackCanvasRubberBand(band, static_cast<int>(flags), *point);
        // A drag up or to the left yields swapped corners, so they are ordered before the
        // conversion to scene coordinates.
        band = NormalizedRect(band);
        scene.SelectObjectsInRect(GetViewTransform().ViewToSceneRect(band));
        BroadcastFromCanvas(ChangeKind::ObjectAttributes);
        RedrawCanvasCallback();
        return;
    }
    if (object->IsSelected() && (hit.code == 11 || hit.code == 12)) {
        KeyFrameStepAtEnd step;
        if (CGraphHandles* handles = object->GetHandles()) handles->EditMotionPath(point->x, point->y, GetCanvasWnd());
        object->SetFrame(scene.GetCurFrame(), 0);
        BroadcastFromCanvas(ChangeKind::Objects);
        RedrawCanvasCallback();
        return;
    }
    // Pressing an object that is already selected keeps the whole selection, so several objects
    // can be dragged together. Ctrl adds an unselected object instead of replacing the selection.
    if (!object->IsSelected()) {
        if (!(flags & MK_CONTROL)) scene.SelectNone();
        object->SetSelected(1);
        BroadcastFromCanvas(ChangeKind::ObjectAttributes);
    }
    {
        // The key step is recorded at the closing brace, once TrackTransform has completed its
        // undo pair.
        KeyFrameStepAtEnd step;
        TrackTransform(object, *point, hit);
    }
    RedrawCanvasCallback();
}

// Lock 0 is free, 1 horizontal, 2 vertical, 3 and 4 the two diagonals. The direction is chosen at
// the first step with Shift down and held until Shift is released or a step has no movement. A
// step of (10,2) locks horizontal because 10 > 3*2; (10,4) is not steep or flat enough and locks
// diagonal 3.
CPoint CSelectTool::ApplyAxisLock(int& lock, bool shift, CPoint last, CPoint next)
{
    const int dx = next.x - last.x, dy = next.y - last.y;
    if (!shift || (dx == 0 && dy == 0)) {
        lock = 0;
        return next;
    }
    if (lock == 0) {
        if (std::abs(dx) > 3 * std::abs(dy)) lock = 1;
        else if (std::abs(dy) > 3 * std::abs(dx)) lock = 2;
        else lock = dx * dy > 0 ? 3 : 4;
    }
    switch (lock) {
    case 1: return CPoint(next.x, last.y);
    case 2: return CPoint(last.x, next.y);
    case 3: {
        // The mean of both distances projects the mouse onto the diagonal: a step of (10,4) moves
        // by (7,7).
        const int m = (dx + dy) / 2;
        return CPoint(last.x + m, last.y + m);
    }
    default: {
        const int m = (std::abs(dx) + std::abs(dy)) / 2;
        return CPoint(dx > 0 ? last.x + m : last.x - m, dy > 0 ? last.y + m : last.y - m);
    }
    }
}

// Runs the drag to its end between the two halves of one undo pair. Both halves use the same index
// list, so objects must not be added, removed or reordered meanwhile.
void CSelectTool::TrackTransform(CGraphObj* object, CPoint point, const CSceneHitRecord& hit)
{
    CScene& scene = GetScene();
    std::vector<int> indices;
    for (int i = 0; i < scene.GetObjectCount(); ++i)
        if (scene.GetObjectAt(i)->IsSelected()) indices.push_back(i);
    { CTransformsComand before(indices, 0); }

    ShowObjectRectInStatus(object);
    CWnd* canvas = GetCanvasWnd();
    const HWND hwnd = canvas ? canvas->GetSafeHwnd() : nullptr;
    if (hwnd) ::SetCapture(hwnd);
    CPoint last = point;
    bool moved = false;
    int lock = 0;
    CGraphHandles* handles = object->GetHandles();
    MSG msg{};
    while (NextCaptureMessage(msg, hwnd)) {
        // A right press also ends the drag and keeps what has been done so far.
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        // Other messages are passed on, so painting and timers go on during the drag.
        if (msg.message != WM_MOUSEMOVE) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            continue;
        }
        // The signed macros matter: with the mouse captured, coordinates left of or above the
        // canvas are negative.
        CPoint next(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        const bool shift = ::GetKeyState(VK_SHIFT) < 0;
        const CPoint locked = ApplyAxisLock(lock, shift, last, next);
        // Index 4 lies within the 0 to 8 scaling range, so rotation must be tested first.
        // Rotating, scaling and moving the anchor affect only the pressed object; code 15 moves
        // the whole selection.
        if (hit.code == 13 && hit.index == 4) {
            if (handles) handles->RotateByDrag(last, next);
        } else if (hit.code == 13 && hit.index == 9) {
            if (handles) handles->MoveAnchorByDrag(last, next);
        } else if (hit.code == 13 && hit.index >= 0 && hit.index <= 8) {
            if (handles) handles->ScaleByHandle(hit.index, last, next);
        } else if (hit.code == 15) {
            // The locked point also becomes the next last, so later steps start from where the
            // objects really are. From (0,0), a mouse at (10,4) puts them at (7,7); at (20,8) the
            // step is (13,1), again 7 each way, giving (14,14).
            next = locked;
            for (int i : indices)
                if (CGraphHandles* h = scene.GetObjectAt(i)->GetHandles()) h->MoveByDrag(last, next);
            moved = true;
        }
        RedrawCanvasCallback();
        ShowObjectRectInStatus(object);
        last = next;
    }
    // Capture may have passed to another window during the loop, and that one must keep it.
    if (hwnd && ::GetCapture() == hwnd) ::ReleaseCapture();

    const int frame = scene.GetCurFrame();
    CFrameList* frames = scene.GetFrameList();
    auto refresh = [&](CGraphObj* o) {
        o->SetFrame(frame, 1);
        if (frames) frames->InvalidateObjectFrames(o);
    };
    // Only a real move touched every selected object; otherwise the pressed one alone needs its
    // frame set and its cached frames made stale. This precedes the second undo half, which then
    // records the final state.
    if (moved) {
        for (int i : indices) refresh(scene.GetObjectAt(i));
    } else {
        refresh(object);
    }
    BroadcastFromCanvas(ChangeKind::Selection);
    { CTransformsComand after(indices, 1); }
}

// Subtracting the object's angle turns the cursor with the object: handle 5 at 30 gives 60. Handle
// 6 at 30 gives -30, so the lookup has to accept negative angles.
UINT CSelectTool::SizingCursorFor(int handle, float angle)
{
    float base = 0.0f;
    switch (handle) {
    case 0:
    case 2: base = 135.0f; break;
    case 1:
    case 3: base = 45.0f; break;
    case 5:
    case 7: base = 90.0f; break;
    default: base = 0.0f; break;
    }
    return GetSizingCursorForAngle(base - angle);
}

// Returns 0 without setting a cursor when no selected object offers a handle or body here. As in
// TrackTransform, index 4 is tested before the scaling range that contains it.
BOOL CSelectTool::OnSetCursor(CWnd*, CPoint* point)
{
    if (!point) return 0;
    CSceneHitRecord hit;
    CGraphObj* object = GetScene().HitTestSelection(*point, hit);
    if (!object || !object->IsSelected() || hit.code == 10) return 0;
    switch (hit.code) {
    case 11: SetProgramCursor(122); return 1;
    case 12: SetProgramCursor(120); return 1;
    case 15: SetProgramCursor(103); return 1;
    case 13:
        if (hit.index == 4) {
            SetProgramCursor(102);
            return 1;
        }
        if (hit.index == 9) {
            SetProgramCursor(1539);
            return 1;
        }
        if (hit.index >= 0 && hit.index <= 8) {
            ::SetCursor(::LoadCursor(nullptr, SizingCursorFor(hit.index, object->TransformField().angle)));
            return 1;
        }
        return 0;
    default: return 0;
    }
}

// Offers at most ten of the objects under the menu point; with none, the list is emptied. A
// painter with a source name shows that name instead of its type.
void CSelectTool::GetMenuItems(CMenuItemList* items)
{
    if (!items) return;
    std::vector<CGraphObj*> objects;
    GetScene().GetObjectsAtPoint(GetMenuPoint(), objects);
    if (objects.empty()) {
        items->RemoveAll();
        return;
    }
    const int count = std::min(10, static_cast<int>(objects.size()));
    items->SetSize(count);
    for (int i = 0; i < count; ++i) {
        CGraphObj* object = objects[static_cast<std::size_t>(i)];
        CMenuItem& item = (*items)[i];
        item.caption = object->GetTypeName();
        if (auto* painter = dynamic_cast<CPainter*>(object); painter && object->GetTypeName() == "Painter")
            if (const std::string source = painter->GetSourceName(); !source.empty()) item.caption = source;
        // Captures the position, not the object pointer, so an object deleted while the menu is
        // open is not touched through a stale pointer.
        item.onCommand = [i] { PickObjectAt(i); };
    }
}

// Repeats the menu's lookup at the same point, so the index fits only while the order of objects
// there is unchanged; the range check covers a list that has become shorter. The picked object
// joins the current selection, as nothing is deselected.
void CSelectTool::PickObjectAt(int index)
{
    CTool* tool = GetCurrentToolResolved();
    if (!tool) return;
    std::vector<CGraphObj*> objects;
    GetScene().GetObjectsAtPoint(tool->GetMenuPoint(), objects);
    if (index < 0 || index >= static_cast<int>(objects.size())) return;
    objects[static_cast<std::size_t>(index)]->SetSelected(1);
    RedrawCanvasCallback();
    BroadcastFromCanvas(ChangeKind::ObjectAttributes);
}
