/*
 * Plays a fixed sequence of mouse input against the canvas of the running program and reads back
 * what the scene holds afterwards. Mouse steps are posted to the message queue and run when the
 * queue is pumped, while option-page commands are sent and so finish at once. Each stage first
 * makes its tool current, then drags at points offset from one corner of the client area. Order
 * matters: later stages rely on the selection, view and undo stack left by earlier ones.
 */
#include "tools/tests/DrawScript.h"

#include "geometry/AffineMatrix.h"
#include "geometry/ShapeSet.h"
#include "model/Comandmanger.h"
#include "model/CurrentDecoration.h"
#include "model/DecorationSet.h"
#include "model/FaceDecoration.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "panels/EditCtrl.h"
#include "panels/StarPage.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "geometry/StatusZoom.h"
#include "shell/ShellServices.h"
#include "geometry/ViewTransform.h"
#include "panels/CustomControls.h"
#include "geometry/CanvasWindow.h"
#include "tools/CurveToolDlg.h"
#include "tools/ShapeToolDlg.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

#include <cmath>
#include <cstdio>

namespace {

CWnd* Canvas()
{
    return GetCanvasWnd();
}

void Post(UINT message, WPARAM flags, POINT p)
{
    ::PostMessage(Canvas()->m_hWnd, message, flags, MAKELPARAM(p.x, p.y));
}

void Drag(POINT from, const std::vector<POINT>& through, int pump = 1) { DragOnCanvas(from, through, pump); }

bool Choose(int id) { return ChooseTool(id); }

CFPoint ToScene(POINT p)
{
    // Uses the view as it stands at the call, so a point must be mapped before a zoom or pan
    // changes the view.
    CAffineMatrix inverse;
    GetViewTransform().GetInverseMatrix(inverse);
    return inverse.MapPointValue(CFPoint(p));
}

}  // namespace

void DragOnCanvas(POINT from, const std::vector<POINT>& through, int pump)
{
    // The whole gesture is queued before anything runs, so a tool that loops on messages inside
    // its button-down handling finds the moves and the release waiting. `through` must not be
    // empty, because the release takes its last point.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, from);
    for (const POINT& p : through) Post(WM_MOUSEMOVE, MK_LBUTTON, p);
    Post(WM_LBUTTONUP, 0, through.back());
    if (pump) PumpWaitingMessages();
}

bool ChooseTool(int id)
{
    CToolManager& tools = GetScene().GetToolManager();
    const int code = tools.IndexOfTool(id);
    // A negative index means the palette has no such tool. Otherwise success is judged after
    // pumping, by the id of the tool that is then current.
    if (code < 0) return false;
    tools.SelectTool(code);
    PumpWaitingMessages();
    return GetCurrentToolResolved() && GetCurrentToolResolved()->GetId() == id;
}

void PickFaceColour(DWORD argb)
{
    // The new set holds this one plain-colour face, so nothing from the previous current set is
    // carried over.
    CDecorationSet set;
    auto face = std::make_unique<CFaceDecoration>();
    face->fill.type = CFillStyle::kColor;
    face->fill.color = argb;
    set.Add(std::move(face));
    SetCurrentDecoration(set);
}

DrawScriptResult RunDrawScript()
{
    DrawScriptResult result;
    if (GetScene().GetToolManager().GetToolCount() == 0) {
        result.failure = kNoPalette;
        return result;
    }
    CWnd* canvas = Canvas();
    if (!canvas || !canvas->GetSafeHwnd()) {
        result.failure = "no canvas";
        return result;
    }
    RECT client{};
    canvas->GetClientRect(&client);
    // Everything is drawn inside the canvas window, from a corner a little inside it.
    const POINT o{client.left + 30, client.top + 30};
    auto at = [&](int x, int y) { return POINT{o.x + x, o.y + y}; };

    // 1. The rectangle tool: a rectangle, then a rounded rectangle (shape 6).
    if (!Choose(373)) return result.failure = "rectangle tool", result;
    const CFPoint a = ToScene(at(0, 0)), b = ToScene(at(100, 60));
    result.rectLeft = a.x, result.rectTop = a.y, result.rectRight = b.x, result.rectBottom = b.y;
    Drag(at(0, 0), {at(50, 30), at(100, 60)});
    auto* shapes = dynamic_cast<CShapeToolDlg*>(GetCurrentToolResolved()->GetOptionsPanel());
    if (!shapes) return result.failure = "shape page", result;
    CWnd* rounded = shapes->GetDlgItem(static_cast<int>(CShapeToolDlg::kFirstShapeId) + 6);
    if (!rounded) return result.failure = "shape button 6", result;
    // Sent rather than posted, so the page has handled the shape choice before the next drag is
    // queued.
    shapes->SendMessage(WM_COMMAND, MAKEWPARAM(CShapeToolDlg::kFirstShapeId + 6, BN_CLICKED),
                        reinterpret_cast<LPARAM>(rounded->m_hWnd));
    Drag(at(130, 0), {at(180, 30), at(230, 60)});

    // 2. The ellipse and the star: two drags each, then 7 points typed into the star page.
    if (!Choose(380)) return result.failure = "ellipse tool", result;
    Drag(at(0, 90), {at(60, 120), at(100, 150)});
    if (!Choose(333)) return result.failure = "star tool", result;
    auto star = [&](int x) {
        // The star's loop takes both drags: the second is queued before the first runs.
        Drag(at(x, 120), {at(x + 30, 120), at(x + 60, 120)}, 0);
        // For x = 140 the first drag spans 140 to 200, giving a centre at (170, 120) and an outer
        // radius of 30 pixels. This one ends at (170, 140), 20 pixels from the centre, which sets
        // the inner radius.
        Drag(at(x + 30, 135), {at(x + 30, 140)});
    };
    star(140);
    auto* page = dynamic_cast<CStarPage*>(GetCurrentToolResolved()->GetOptionsPanel());
    if (!page) return result.failure = "star page", result;
    auto* edges = dynamic_cast<CEditCtrl*>(page->GetDlgItem(static_cast<int>(CStarPage::kEdgeCountId)));
    if (!edges) return result.failure = "edge count field", result;
    // The value goes in before the end-change notification, so the page's handler can read 7 from
    // the field. The next star then has 14 nodes, an inner and an outer one per point.
    edges->SetValue(7);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CStarPage::kEdgeCountId, CCN_ENDCHANGE), reinterpret_cast<LPARAM>(edges->m_hWnd));
    PumpWaitingMessages();
    star(230);

    // 3. A closed curve of three presses ended by a double click, then one node moved in pen
    // mode 1 ("Modify Points or Curve Segment Tool" on the curve page).
    if (!Choose(294)) return result.failure = "curve tool", result;
    Post(WM_LBUTTONDOWN, MK_LBUTTON, at(0, 190));
    Post(WM_LBUTTONUP, 0, at(0, 190));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, at(80, 190));
    Post(WM_LBUTTONUP, 0, at(80, 190));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, at(80, 250));
    Post(WM_LBUTTONUP, 0, at(80, 250));
    // The double click repeats the third press's position and ends the curve without adding a
    // node, leaving three.
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, at(80, 250));
    Post(WM_LBUTTONUP, 0, at(80, 250));
    PumpWaitingMessages();
    auto* curvePage = dynamic_cast<CCurveToolDlg*>(GetCurrentToolResolved()->GetOptionsPanel());
    if (!curvePage) return result.failure = "curve page", result;
    curvePage->m_penMode = 1;
    curvePage->SendMessage(WM_COMMAND, CCurveToolDlg::kModifyId, 0);
    PumpWaitingMessages();
    // Taken before the drag, so the check below looks at the curve just drawn.
    CGraphObj* curve = GetScene().GetCurrentObject();
    Drag(at(80, 190), {at(90, 185), at(100, 180)});
    if (curve && curve->GetOutline()) {
        const CFPoint target = ToScene(at(100, 180));
        const CShapeOutline& outline = curve->GetOutline()->GetOutline(0);
        // The second press, at (80, 190), made node 1. The count check guards that index; if it
        // fails, movedNodeOk stays 0 and no failure text is set.
        if (outline.nodes && outline.GetCount() == 3) {
            // Node points are relative to the object's position, so it is added before comparing
            // with the scene-space target.
            const CFPoint p = (*outline.nodes)[1].point + curve->TransformField().position;
            result.movedNodeOk = std::fabs(p.x - target.x) < 1.0f && std::fabs(p.y - target.y) < 1.0f;
        }
    }
    // Puts the page back in create mode.
    curvePage->m_penMode = 0;
    curvePage->SendMessage(WM_COMMAND, CCurveToolDlg::kCreateId, 0);

    // 4. A free-hand shape.
    if (!Choose(308)) return result.failure = "free-hand shape tool", result;
    Drag(at(140, 190), {at(160, 185), at(185, 195), at(200, 220), at(190, 245), at(160, 250), at(140, 230)});

    // 5. Zoom onto a band, pan, and one wheel step out.
    if (!Choose(302)) return result.failure = "zoom tool", result;
    // With a 600 x 400 client area at zoom 1, this 100 x 50 band would give (600 + 400) / (100 +
    // 50), about 6.67. Enlarging the canvas beyond the window is also what lets the pan below move
    // it.
    Drag(at(0, 0), {at(50, 20), at(100, 50)});
    result.zoomAfterBand = GetViewTransform().GetZoom();
    result.statusAfterBand = FormatCanvasZoom(result.zoomAfterBand);
    if (!Choose(300)) return result.failure = "pan tool", result;
    const CFPoint before = GetViewTransform().GetOffset();
    // The offset follows the mouse in window pixels whatever the zoom, so (200, 150) to (180, 140)
    // gives -20 and -10.
    Drag(at(200, 150), {at(190, 145), at(180, 140)});
    const CFPoint after = GetViewTransform().GetOffset();
    result.panDx = after.x - before.x;
    result.panDy = after.y - before.y;
    // The step is skipped when no handler is installed; false asks for zooming out.
    if (const auto& wheel = GetShellServices().zoomCanvasStep) wheel(false);
    PumpWaitingMessages();
    result.zoomAfterWheel = GetViewTransform().GetZoom();

    // 6. Undo once.
    result.objectsBeforeUndo = GetScene().GetObjectCount();
    // Takes back the free-hand shape, the last object created; zooming and panning do not stand in
    // its way.
    GetComandManager().Undo();
    PumpWaitingMessages();

    CScene& scene = GetScene();
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        CGraphObj* object = scene.GetObjectAt(i);
        DrawScriptRecord record;
        record.kind = object->GetTypeName();
        record.decorations = object->GetDecorations().GetCount();
        // An object without an outline keeps zero nodes and zero bounds. Only the first outline's
        // nodes are counted, while the bounds come from the whole set, shifted by position with no
        // rotation applied.
        if (CShapeSet* outline = object->GetOutline()) {
            if (outline->GetOutlineCount() > 0) record.nodes = outline->GetOutline(0).GetCount();
            const CFRect r = outline->GetFloatBounds();
            const CFPoint p = object->TransformField().position;
            record.left = r.left + p.x, record.top = r.top + p.y, record.right = r.right + p.x, record.bottom = r.bottom + p.y;
        }
        result.objects.push_back(record);
    }
    return result;
}

