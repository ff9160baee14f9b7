/*
 * Handles the mouse on the canvas for simulated controls. A press goes by the page's mode: in
 * select mode it picks an existing control and drags or resizes it, otherwise it draws a rectangle
 * for a new object made from the page's prototype. Both ways end by capturing the control's
 * picture through CaptureSimCtrl, announcing the change and putting the page in select mode.
 * Rectangles are worked with at zoom 1, which Activate and OnLButtonDown set.
 */
#include "tools/SimCtrlTool.h"

#include "geometry/CanvasWindow.h"
#include "geometry/RenderFlags.h"
#include "geometry/StatusZoom.h"
#include "geometry/ViewTransform.h"
#include "model/AddObjectComand.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "platform/Font.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/GraphHandles.h"
#include "tools/RectHandles.h"
#include "tools/SimCtrlMakerPage.h"
#include "tools/SimCtrlObject.h"
#include "tools/ToolWindows.h"
#include "tools/TrackHelpers.h"

#include <memory>

namespace {

// Both the type name and the class have to match; null goes in and out without harm.
CSimCtrlObject* AsSimCtrl(CGraphObj* object)
{
    return object && object->GetTypeName() == "Simulate Control" ? dynamic_cast<CSimCtrlObject*>(object) : nullptr;
}

// Selecting an object arms its handles as a click of the Select tool does.
void SelectOnly(CGraphObj& object)
{
    GetScene().SelectNone();
    object.SetSelected(1);
    if (CGraphHandles* handles = object.GetHandles()) handles->SetupMaskEditor(0);
}

// The origin is the middle of the canvas: a canvas of 800 x 600 gives (400, 300).
void CentreZoomOnCanvas()
{
    int width = 0, height = 0;
    GetScene().GetCanvasSize(width, height);
    GetViewTransform().SetZoom(1.0f);
    GetViewTransform().SetOrigin(CFPoint(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f));
}

}  // namespace

CSimCtrlTool::CSimCtrlTool()
    : CNamedTool(kId, "SC", "Simulate Control Tool",
                 "Simulate Control Maker,Create dialog,button,progress etc windows controls image")
{
}

CSimCtrlMakerPage* CSimCtrlTool::GetPage() const
{
    return dynamic_cast<CSimCtrlMakerPage*>(GetOptionsPanel());
}

void CSimCtrlTool::OnSceneChanged()
{
    if (CSimCtrlMakerPage* page = GetPage()) page->OnSelectMode();
}

CWnd* CSimCtrlTool::CreateOptionsPanel()
{
    return MountOptionsPage(std::make_unique<CSimCtrlMakerPage>());
}

void CSimCtrlTool::Activate()
{
    CreateOptionsPanel();
    CentreZoomOnCanvas();
    RedrawCanvasCallback();
}

BOOL CSimCtrlTool::OnSetCursor(CWnd*, CPoint* point)
{
    CScene& scene = GetScene();
    CSimCtrlObject* object = AsSimCtrl(scene.GetCurrentObject());
    if (!object || !point || !scene.IsObjectInFrame(object)) return 0;
    CSceneHitRecord hit;
    if (!HitTestFrameRect(object->GetHandleRect(), *point, hit)) return 0;
    // Indexed by handle number: 0 to 3 are corners, 4 and 6 size vertically, 5 and 7 horizontally.
    // The order must agree with the handle numbers that HitTestFrameRect returns.
    static const UINT kHandleCursors[8] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW,
                                           IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE};
    // Code 13 is a hit on a handle; any other hit shows the move cursor, matching TrackHandleDrag,
    // which moves the object for those.
    const UINT cursor = hit.code == 13 && hit.index >= 0 && hit.index < 8 ? kHandleCursors[hit.index] : IDC_SIZEALL;
    ::SetCursor(::LoadCursor(nullptr, cursor));
    return 1;
}

void CSimCtrlTool::OnLButtonDown(UINT flags, CPoint* point)
{
    if (!point) return;
    CViewTransform& view = GetViewTransform();
    // The zoom is reset before the hit test, and the same press then goes on to select or create.
    if (view.GetZoom() != 1.0f) {
        view.SetZoom(1.0f);
        ShowCanvasZoom();
        GetScene().SetupSelectionHandles();
        SetRenderClearFlag(1);
        UpdateCanvasScrollBars(1);
    }
    CSimCtrlMakerPage* page = GetPage();
    if (!page) return;
    if (page->IsSelectMode()) SelectAndDrag(*point);
    else if (page->GetPrototype()) CreateByDrag(flags, *point);
}

void CSimCtrlTool::SelectAndDrag(const CPoint& point)
{
    CScene& scene = GetScene();
    // Runs from the last object to the first, so where controls overlap the one later in the
    // scene's list is taken.
    for (int i = scene.GetObjectCount() - 1; i >= 0; --i) {
        CSimCtrlObject* object = AsSimCtrl(scene.GetObjectAt(i));
        if (!object || !scene.IsObjectInFrame(object)) continue;
        CSceneHitRecord hit;
        if (!HitTestFrameRect(object->GetHandleRect(), point, hit)) continue;
        { CModifyObjectComand before(object, 0, 0); }
        SelectOnly(*object);
        // Returns only when the drag is over and the control captured again, so the second
        // CModifyObjectComand is made with the final state.
        TrackHandleDrag(*object, point, hit);
        { CModifyObjectComand after(object, 1, 0); }
        return;
    }
}

void CSimCtrlTool::CreateByDrag(UINT flags, const CPoint& point)
{
    CSimCtrlMakerPage* page = GetPage();
    CScene& scene = GetScene();
    const RECT band = NormalizedRect(TrackRubberBand(flags, point, GetCanvasWnd(), 0));
    // The prototype takes the rectangle in scene units, while the capture below needs the same
    // band in canvas pixels.
    page->GetPrototype()->rect = GetViewTransform().ViewToSceneRect(band);
    RepaintCanvasNow();
    std::unique_ptr<CFont> font = page->CreateControlFont();
    scene.SelectNone();
    auto owned = std::make_unique<CSimCtrlObject>();
    // The plain pointer is kept because owned is empty after the move into the scene, and the
    // object is still used after that.
    CSimCtrlObject* object = owned.get();
    // A clone, so later edits to the page's prototype leave this object alone.
    object->SetControl(page->GetPrototype()->Clone());
    CaptureSimCtrl(*object, band, font.get(), true);
    SelectOnly(*object);
    object->Invalidate(1);
    scene.AddObject(std::move(owned));
    { CAddObjectComand added(object); }
    RedrawCanvasCallback();
    BroadcastFromCanvas(ChangeKind::ObjectAttributes);
    object->SetFrame(scene.GetCurFrame(), 1);
    page->OnSelectMode();
}

void CSimCtrlTool::TrackHandleDrag(CSimCtrlObject& object, CPoint point, const CSceneHitRecord& hit)
{
    if (hit.code == 10) return;
    CWnd* canvas = GetCanvasWnd();
    const HWND hwnd = canvas ? canvas->GetSafeHwnd() : nullptr;
    if (!hwnd) return;
    ::SetCapture(hwnd);
    // Each move passes only the step since the previous one: x going 100, 104, 110 gives 4 and
    // then 6. Without updating last, earlier steps would be added again.
    CPoint last = point;
    object.SetEditing(1);
    MSG msg{};
    // A quit taken here is put back for the loops around this one.
    while (NextCaptureMessage(msg, hwnd)) {
        // The right button ends the drag as well, and the size reached so far is kept.
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message != WM_MOUSEMOVE) {
            ::DispatchMessage(&msg);
            continue;
        }
        const CPoint now(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        if (hit.code == 13) object.ResizeByHandle(hit.index, last, now);
        else object.MoveBy(last, now);
        last = now;
        RedrawCanvasCallback();
    }
    // Released only if the canvas still holds the capture, since another window may have taken it
    // meanwhile.
    if (::GetCapture() == hwnd) ::ReleaseCapture();
    object.SetEditing(0);
    RepaintCanvasNow();
    CSimCtrlMakerPage* page = GetPage();
    std::unique_ptr<CFont> font = page ? page->CreateControlFont() : nullptr;
    // Without a page, or when it gives no font, the font is made from the control's own settings.
    if (!font && object.GetControl()) font = CreateSimCtrlFont(*object.GetControl());
    // The picture is rebuilt once, after the drag, and not at each move; false because the object
    // already exists.
    CaptureSimCtrl(object, object.GetControlRect(), font.get(), false);
    object.Invalidate(1);
    RedrawCanvasCallback();
    object.SetFrame(GetScene().GetCurFrame(), 1);
    BroadcastFromCanvas(ChangeKind::ObjectAttributes);
    if (page) page->OnSelectMode();
}
