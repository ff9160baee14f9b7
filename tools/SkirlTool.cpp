#include "tools/SkirlTool.h"

#include "geometry/CanvasWindow.h"
#include "geometry/ViewTransform.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/CanvasDragLoop.h"
#include "tools/GraphHandles.h"
#include "tools/ShapeDrag.h"
#include "tools/ToolWindows.h"

#include <algorithm>

namespace {

int g_skirlDragActive = 0;

// Clears the drag flag on every way out of the loop.
struct DragFlag {
    DragFlag() { g_skirlDragActive = 1; }
    ~DragFlag() { g_skirlDragActive = 0; }
};

}  // namespace

int IsSkirlDragActive()
{
    return g_skirlDragActive;
}

bool IsUnskewableType(const std::string& typeName)
{
    return typeName == "Movie" || typeName == "Simulate Control" || typeName == "Compound" || typeName == "Painter" ||
           typeName == "Image";
}

CSkirlTool::CSkirlTool() : CTool(kId)
{
    SetupToolButton("Skirl");
}

BOOL CSkirlTool::OnSetCursor(CWnd*, CPoint* point)
{
    CScene* scene = FindScene();
    if (!scene || !point) return 0;
    CSceneHitRecord hit;
    scene->HitTestSelection(*point, hit);
    if (hit.code == 10) return 0;
    return SetToolCursor(GetKeyState(VK_SHIFT) < 0 ? kShiftCursor : kCursor);
}

void CSkirlTool::ApplyStep(CGraphObj& object, POINT last, POINT current, float zoom, bool shift)
{
    if (zoom <= 0.0f) return;
    // The step is relative to the object's own size, so it is measured without any skew.
    const CFPoint taper = object.taperPoint, shear = object.shearPoint;
    object.taperPoint = CFPoint(0.0f, 0.0f);
    object.shearPoint = CFPoint(0.0f, 0.0f);
    const RECT bounds = object.GetBounds();
    object.taperPoint = taper;
    object.shearPoint = shear;
    const float width = static_cast<float>(bounds.right - bounds.left);
    const float height = static_cast<float>(bounds.bottom - bounds.top);
    // An axis without extent (a straight line) has nothing to skew along it: dividing by its
    // zero size would put inf or NaN into the object.
    const float dx = width != 0.0f ? static_cast<float>(last.x - current.x) / zoom * 100.0f / width : 0.0f;
    const float dy = height != 0.0f ? static_cast<float>(last.y - current.y) / zoom * 100.0f / height : 0.0f;
    if (shift) {
        object.taperPoint.x = std::clamp(object.taperPoint.x + dx, -100.0f, 100.0f);
        object.taperPoint.y = std::clamp(object.taperPoint.y + dy, -100.0f, 100.0f);
    } else {
        object.shearPoint.x = std::clamp(object.shearPoint.x + dx, -200.0f, 200.0f);
        object.shearPoint.y = std::clamp(object.shearPoint.y + dy, -200.0f, 200.0f);
    }
}

void CSkirlTool::OnLButtonDown(UINT flags, CPoint* point)
{
    CScene* scene = FindScene();
    if (!scene || !point) return;
    CSceneHitRecord hit;
    CGraphObj* object = scene->HitTestSelection(*point, hit);
    if (!object) return;
    if (!object->IsSelected()) {
        if (!(flags & MK_CONTROL)) scene->SelectNone();
        object->SetSelected(1);
        if (CGraphHandles* handles = object->GetHandles()) handles->SetupEditors(1);
        BroadcastFromCanvas(ChangeKind::ObjectAttributes);
    }
    if (IsUnskewableType(object->GetTypeName())) {
        AfxMessageBox("The object can not be skirled!");
        return;
    }
    { CModifyObjectComand before(object, 0, 0); }
    CWnd* canvas = GetCanvasWnd();
    {
        DragFlag dragging;
        POINT last = *point;
        MSG msg;
        // The mouse is not captured: the drag follows the moves that reach the canvas.
        while (NextLoopMessage(msg)) {
            if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
            if (msg.message == WM_MOUSEMOVE) {
                const POINT p = CanvasPointOf(msg, canvas);
                ApplyStep(*object, last, p, GetViewTransform().GetZoom(), (msg.wParam & MK_SHIFT) != 0);
                RedrawCanvasCallback();
                last = p;
                continue;
            }
            // Other input would change the document under the drag; paints and timers go on.
            if (IsButtonOrMoveMessage(msg.message) || IsDocumentInput(msg.message)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    if (canvas && ::GetCapture() == canvas->GetSafeHwnd()) ::ReleaseCapture();
    object->Invalidate(1);
    RedrawCanvasCallback();
    { CModifyObjectComand after(object, 1, 0); }
    BroadcastFromCanvas(ChangeKind::ObjectAttributes);
}
