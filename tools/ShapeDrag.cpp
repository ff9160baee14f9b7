/*
 * Turns mouse drags into scene objects. The creators share one path: a tracking loop shapes an
 * outline in window pixels, a drag that is too small makes no object, and otherwise the geometry
 * is converted to scene units and the finished object goes to AddCreatedObject. That function
 * hands ownership to the scene and returns a plain pointer for the caller to use. The ellipse and
 * the star being drawn are reachable through two file-level pointers, which are cleared as soon as
 * tracking returns. The cursor helpers at the end return BOOL so that a cursor handler can pass
 * the result straight on.
 */
#include "tools/ShapeDrag.h"

#include "geometry/AffineMatrix.h"
#include "geometry/BezierPath.h"
#include "geometry/CanvasOverlay.h"
#include "geometry/EditablePath.h"
#include "geometry/PathEditSnapshot.h"
#include "model/AddObjectComand.h"
#include "model/Curver.h"
#include "model/Ellipse.h"
#include "model/ImageObj.h"
#include "model/MovieObject.h"
#include "model/Star.h"
#include "paint/EllipseOverlay.h"
#include "model/ObjectFactory.h"
#include "model/Scene.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "geometry/StatusProgress.h"
#include "geometry/ViewTransform.h"
#include "geometry/CanvasWindow.h"
#include "tools/FreeHandStroke.h"
#include "tools/GraphHandles.h"
#include "tools/StarGeometry.h"

#include <algorithm>
#include <cstdlib>

// Both axes get the same signed offset, which is what makes the area square. A press at (10,10)
// with the mouse at (50,30) gives s = (40 + 20) / 2 = 30 and the point (40,40).
POINT SquareDragPoint(const POINT& press, const POINT& current)
{
    const int s = ((current.x - press.x) + (current.y - press.y)) / 2;
    return POINT{press.x + s, press.y + s};
}

// For a drag of 100 by 62 pixels the shorter side is 62. Type 6 then gives 8 for k = 8 but 31 for
// k = 40, type 7 gives k itself, and other types give 62 / 4 = 15, the fraction being lost in
// integer division.
float ShapeDragSize(int type, const POINT& press, const POINT& current, int k)
{
    const int w = current.x - press.x;
    const int h = current.y - press.y;
    const int m = std::min(w, h);
    if (type == 6) return static_cast<float>(m / 2 < k ? m / 2 : k);
    if (type == 7) return static_cast<float>(k);
    return static_cast<float>(m / 4);
}

// A click on an object that is already selected changes nothing, even without Ctrl, so a group
// selection survives it. On empty canvas Ctrl makes no difference: the selection is cleared.
void SelectByClick(UINT flags, const POINT& point)
{
    CScene& scene = GetScene();
    CSceneHitRecord record;
    CGraphObj* hit = scene.HitTestSelection(point, record);
    if (!hit) {
        scene.SelectNone();
        GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    } else if (!hit->IsSelected()) {
        if (!(flags & MK_CONTROL)) scene.SelectNone();
        hit->SetSelected(1);
        GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    }
    RedrawCanvas();
}

CGraphObj* AddCreatedObject(std::unique_ptr<CGraphObj> object)
{
    CScene& scene = GetScene();
    // Taken before the move below empties `object`; from then on the scene owns it. The argument
    // must not be null, since it is used at once.
    CGraphObj* created = object.get();
    scene.SelectNone();
    created->SetSelected(1);
    scene.AddObject(std::move(object));
    { CAddObjectComand added(created); }
    created->SetFrame(scene.GetCurFrame(), 1);
    RedrawCanvas();
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    return created;
}

CGraphObj* CreateShapeByDrag(UINT flags, const POINT& press, int type, const std::string& typeName,
                             const std::string& file, int k, int videoStart)
{
    CWnd* canvas = GetCanvasWnd();
    HWND hwnd = canvas ? canvas->GetSafeHwnd() : nullptr;
    // An empty rectangle gives the path a shape before the first move. A release without a move
    // leaves `last` on the press and so counts as a click.
    const RECT start{press.x, press.y, press.x, press.y};
    CEditablePath path;
    path.CreateShape(type, &start, 0.0f);
    path.SetClosed(1);
    path.SetEditMode(PathEditMode::ModifyPoints);
    POINT last = press;
    if (hwnd) ::SetCapture(hwnd);
    MSG msg;
    while (NextCaptureMessage(msg, hwnd)) {
        // A right press ends the drag like the release does, and the shape drawn so far is kept.
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message != WM_MOUSEMOVE) continue;
        POINT c{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        // Shift counts if either the message or the current key state reports it.
        if ((msg.wParam & MK_SHIFT) || ::GetKeyState(VK_SHIFT) < 0) c = SquareDragPoint(press, c);
        const RECT r{press.x, press.y, c.x, c.y};
        // Built anew from the press on every move, not by stretching the previous outline, so
        // rounding does not add up over the drag.
        CBezierPath shape;
        shape.CreateShape(type, &r, ShapeDragSize(type, press, c, k));
        {
            // The snapshot shows the new outline on the canvas when it changed.
            CPathEditSnapshot step(path);
            path.Assign(shape);
            path.SetClosed(1);
        }
        // This is the point after squaring, so the click test below judges the shape as drawn and
        // not the raw mouse position.
        last = c;
    }
    if (hwnd && ::GetCapture() == hwnd) ::ReleaseCapture();

    CAffineMatrix toScene;
    GetViewTransform().GetInverseMatrix(toScene);
    path.Transform(toScene);

    // Both points are still in window pixels, so the limit is the same at every zoom. Both axes
    // must stay within 1 pixel: a drag by (0,5) goes on to make an object.
    if (std::abs(last.x - press.x) <= 1 && std::abs(last.y - press.y) <= 1) {
        SelectByClick(flags, press);
        return nullptr;
    }

    std::unique_ptr<CGraphObj> object;
    if (typeName == "Curver") {
        object = std::make_unique<CCurver>(path);
    } else {
        // Movies and images take the shape as their outline and load their file.
        object = CreateObjectByTypeName(typeName == "Movie" ? "Movie" : "Image");
        // A factory result that is null or has no outline ends here, before anything has reached
        // the scene.
        auto* outlined = dynamic_cast<CCurver*>(object.get());
        if (!outlined) return nullptr;
        outlined->SetOutline(path);
        // Both open their file in the after-load below.
        if (auto* movie = dynamic_cast<CMovieObject*>(object.get())) {
            movie->SetFileName(file);
            movie->SetStartFrame(videoStart);
        }
        if (auto* image = dynamic_cast<CImageObj*>(object.get())) image->SetFileName(file);
    }
    SetStatusProgressRange(2, "Create objects!");
    SetStatusProgressPos(1);
    // On failure the object is destroyed with `object`, without having joined the scene. The
    // progress display has to be ended on this exit too, and the redraw refreshes the canvas after
    // the drag.
    if (!object->OnAfterLoad()) {
        EndStatusProgress();
        RedrawCanvas();
        GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
        return nullptr;
    }
    if (object->GetHandles() && typeName == "Curver") object->GetHandles()->SetupPathEditor(0);
    EndStatusProgress();
    if (auto* curve = dynamic_cast<CCurver*>(object.get())) curve->CenterOrigin();
    object->Invalidate(1);
    return AddCreatedObject(std::move(object));
}

namespace {

// Borrowed: TrackEllipseRubberBand receives the address of this pointer, and CreateEllipseByDrag
// resets it afterwards.
const CEllipseOverlay* g_ellipseBand = nullptr;

// Draws the ellipse band over the canvas while the drag lasts.
class CEllipseBandOverlay : public CCanvasOverlay {
public:
    void Draw() override
    {
        if (g_ellipseBand) g_ellipseBand->Draw();
    }
};

}  // namespace

const CEllipseOverlay* GetEllipseDragOverlay()
{
    return g_ellipseBand;
}

CGraphObj* CreateEllipseByDrag(UINT flags, const POINT& point, float startAngle, float endAngle, int fan, int circle)
{
    RECT band{};
    CEllipseBandOverlay overlay;
    TrackEllipseRubberBand(band, point, GetCanvasWnd(), circle, startAngle, fan, endAngle, &g_ellipseBand);
    g_ellipseBand = nullptr;
    // The band runs from the press to the mouse, whichever way it was dragged.
    const RECT r{std::min(band.left, band.right), std::min(band.top, band.bottom), std::max(band.left, band.right),
                 std::max(band.top, band.bottom)};
    // Measured in window pixels, and one thin side is enough: a band of 40 by 1 is a click.
    if (r.right - r.left < 2 || r.bottom - r.top < 2) {
        SelectByClick(flags, point);
        return nullptr;
    }
    const RECT scene = GetViewTransform().ViewToSceneRect(r);
    GetScene().SelectNone();
    auto ellipse = std::make_unique<CEllipse>();
    ellipse->startAngle = startAngle;
    ellipse->endAngle = endAngle;
    ellipse->fan = fan;
    ellipse->circle = circle;
    // The path starts at the origin and the position carries the place. A scene rectangle
    // (100,50)-(180,90) becomes an 80 by 40 path positioned at (100,50).
    const RECT size{0, 0, scene.right - scene.left, scene.bottom - scene.top};
    ellipse->BuildPath(&size);
    ellipse->SetPosition(CFPoint(static_cast<float>(scene.left), static_cast<float>(scene.top)));
    return AddCreatedObject(std::move(ellipse));
}

namespace {

// Points at the local path of CreateStarByDrag, so it must be reset before that function returns
// or it would dangle.
const CBezierPath* g_starPath = nullptr;

}  // namespace

const CBezierPath* GetStarDragPath()
{
    return g_starPath;
}

CGraphObj* CreateStarByDrag(UINT flags, const POINT& point, StarSettings& settings, void (*shown)(void* context),
                            void* context)
{
    CEditablePath path;
    path.SetClosed(1);
    g_starPath = &path;
    const float outer = TrackStarDrag(path, point, GetCanvasWnd(), settings, shown, context);
    g_starPath = nullptr;
    // The radius is still in window pixels here, so the threshold does not depend on the zoom.
    if (outer < 3.0f) {
        SelectByClick(flags, point);
        return nullptr;
    }
    CAffineMatrix toScene;
    GetViewTransform().GetInverseMatrix(toScene);
    path.Transform(toScene);
    GetScene().SelectNone();
    auto star = std::make_unique<CStar>(path);
    // The radius is a plain length, so it is divided by the zoom instead of going through the
    // matrix: 60 pixels at zoom 2 become 30 scene units.
    star->SetRadius(outer / GetViewTransform().GetZoom());
    star->OnAfterLoad();
    star->CenterOrigin();
    star->SetShape(settings.ratio, settings.edgeCount, settings.roundness, settings.direction, 0);
    return AddCreatedObject(std::move(star));
}

// Unlike the other creators, this one does not fall back to picking an object when the drag was
// too short.
CGraphObj* CreateFreeHandByDrag(const POINT& point, int closed, int width, const CPaintBrush* brush)
{
    CEditablePath path;
    path.SetEditMode(PathEditMode::Create);
    path.SetClosed(closed);
    TrackFreeHandStroke(path, point, GetCanvasWnd());
    // Fewer than two nodes leave no segment to draw. The test comes before SelectNone so that this
    // exit does not touch the selection.
    if (path.GetCount() < 2) return nullptr;
    CAffineMatrix toScene;
    GetViewTransform().GetInverseMatrix(toScene);
    path.Transform(toScene);
    GetScene().SelectNone();
    auto curve = std::make_unique<CCurver>(path, width, brush);
    curve->OnAfterLoad();
    curve->CenterOrigin();
    curve->SetStrokeWidth(width);
    return AddCreatedObject(std::move(curve));
}

// The constant result lets a cursor handler return this call directly, telling Windows that the
// cursor has been set.
BOOL SetToolCursor(UINT cursorId)
{
    HCURSOR cursor = AfxLoadProgramCursor(cursorId);
    ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW));
    return 1;
}

BOOL SetPathEditCursor(CEditablePath& editor, PathEditMode mode, const POINT& point)
{
    // In this mode the editor picks the cursor itself, and the node and segment tests below are
    // skipped.
    if (mode == PathEditMode::TotalModify) return editor.UpdateCursor(point.x, point.y);
    PathHitInfo hit;
    switch (editor.HitTest(point, hit)) {
    case kPathHitNode:
        return SetToolCursor(122);
    case kPathHitHandle:
        return SetToolCursor(120);
    case kPathHitSegment:
        // The test sits inside the segment case, so nodes and control points of an arc still get
        // their cursors.
        if (editor.GetType() == kPathArc) return 0;
        return SetToolCursor(mode == PathEditMode::InsertPoint ? 180 : 122);
    default:
        return 0;
    }
}
