/*
 * Lets the user move, resize or redraw the current frame's rectangle on the canvas. The rectangle
 * is stored in scene pixels in the frame's info and handled in canvas pixels, so drawing, hit
 * testing and dragging all pass through the view transform. A press takes an undo record, runs a
 * modal drag or a rubber band that writes the rectangle into the frame, refreshes the options
 * page, and then takes the closing record. The overlay reads the stored rectangle anew at each
 * paint, which is why the drag loop stores first and redraws afterwards.
 */
#include "tools/FrameSizeTool.h"

#include "geometry/CanvasWindow.h"
#include "geometry/OverlayDraw.h"
#include "geometry/ViewTransform.h"
#include "model/FrameInfosComand.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/CanvasDragLoop.h"
#include "tools/FrameSizePage.h"
#include "tools/RectHandles.h"
#include "tools/TrackHelpers.h"

#include <GL/gl.h>

#include <algorithm>
#include <memory>

namespace {

// Clamps the list's index before use, so with three frames an index of -1 gives frame 0 and 7
// gives frame 2. Null without a scene or frames; callers test for that.
CFrame* CurrentFrame()
{
    CScene* scene = FindScene();
    CFrameList* frames = scene ? scene->GetFrameList() : nullptr;
    if (!frames || frames->GetCount() == 0) return nullptr;
    const int index = std::clamp(frames->GetCurrentIndex(), 0, frames->GetCount() - 1);
    return frames->GetAt(index);
}

// Swaps edges that are in the wrong order: left 50, right 20 becomes left 20, right 50.
void Normalize(RECT& r)
{
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
}

// Reads the rectangle back from the frame, so the page shows the stored scene pixels and not the
// canvas pixels of the drag.
void ShowRectOnPage(CTool& tool)
{
    if (auto* page = dynamic_cast<CFrameSizePage*>(tool.GetOptionsPanel())) {
        if (CFrame* frame = CurrentFrame()) page->SetRect(frame->GetInfo().rect);
    }
}

}  // namespace

RECT GetCurrentFrameRectInView()
{
    CFrame* frame = CurrentFrame();
    if (!frame) return RECT{};
    return GetViewTransform().SceneToViewRect(frame->GetInfo().rect);
}

void SetCurrentFrameRectFromView(const RECT& view)
{
    CFrame* frame = CurrentFrame();
    if (!frame) return;
    // The whole info is copied and one field changed, so the frame's other settings go back as
    // they were.
    CFrameInfo info = frame->GetInfo();
    info.rect = GetViewTransform().ViewToSceneRect(view);
    // SetInfo marks the frame for rendering when the info changed.
    frame->SetInfo(info);
}

void MoveFrameRectEdges(RECT& r, const CSceneHitRecord& hit, POINT d)
{
    // Both pairs of edges move by the same amount, so the size is kept and no normalising is
    // needed.
    if (hit.code == 15) {
        r.left += d.x;
        r.right += d.x;
        r.top += d.y;
        r.bottom += d.y;
        return;
    }
    if (hit.code != 13) return;
    // Handles 0 to 3 are the corners clockwise from left top, 4 to 7 the top, right, bottom and
    // left edges. With left 10 and right 50, handle 7 moved by 45 gives left 55, which Normalize
    // turns into 50 to 55.
    switch (hit.index) {
    case 0: r.left += d.x; r.top += d.y; break;
    case 1: r.top += d.y; r.right += d.x; break;
    case 2: r.right += d.x; r.bottom += d.y; break;
    case 3: r.bottom += d.y; r.left += d.x; break;
    case 4: r.top += d.y; break;
    case 5: r.right += d.x; break;
    case 6: r.bottom += d.y; break;
    case 7: r.left += d.x; break;
    default: break;
    }
    Normalize(r);
}

void DragFrameRect(POINT start, const CSceneHitRecord& hit)
{
    if (hit.code == 10) return;
    CWnd* canvas = GetCanvasWnd();
    const HWND window = canvas ? canvas->GetSafeHwnd() : nullptr;
    if (!window) return;
    // Kept in canvas pixels for the whole drag and not read back from the frame, so rounding to
    // scene pixels does not add up from move to move.
    RECT rect = GetCurrentFrameRectInView();
    // A handle held past the opposite edge swaps edges; the handle index goes on naming the
    // edges it held, so the rectangle is kept whole and only re-normalised.
    POINT previous = start;
    ::SetCapture(window);
    MSG msg;
    while (NextCaptureMessage(msg, window)) {
        // A right press ends the drag as well; the rectangle stays where the last move put it.
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message == WM_MOUSEMOVE) {
            // Signed 16-bit coordinates: a point left of or above the canvas is negative.
            const POINT p = CanvasPointOf(msg, canvas);
            // The step is taken from the previous point, since rect already holds the earlier
            // moves.
            MoveFrameRectEdges(rect, hit, POINT{p.x - previous.x, p.y - previous.y});
            SetCurrentFrameRectFromView(rect);
            RedrawCanvasCallback();
            previous = p;
            continue;
        }
        // The document stays as the drag leaves it: keys and commands wait for the release.
        if (IsButtonOrMoveMessage(msg.message) || IsDocumentInput(msg.message)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // Capture may have gone to another window during the loop; it is released only while this
    // window still holds it.
    if (::GetCapture() == window) ::ReleaseCapture();
    RedrawCanvasCallback();
}

void DrawFrameSizeOverlay()
{
    if (!CurrentFrame()) return;
    const RECT r = GetCurrentFrameRectInView();
    POINT handles[8];
    GetRectHandlePoints(&r, handles);
    glEnable(GL_BLEND);
    // White through this blend gives one minus the colour below, so the outline is an inversion of
    // the picture.
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    glColor4ub(255, 255, 255, 255);
    glBegin(GL_LINE_STRIP);
    // Corner 1 is repeated at the end to close the strip.
    for (int i : {1, 2, 3, 0, 1}) glVertex2f(static_cast<float>(handles[i].x), static_cast<float>(handles[i].y));
    glEnd();
    for (const POINT& p : handles) {
        const RECT box{p.x - 2, p.y - 2, p.x + 2, p.y + 2};
        GLFrameRect(box, 0xFFFFFFFF, 1);
    }
    // Puts back ordinary alpha blending for what is drawn next.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

CFrameSizeTool::CFrameSizeTool() : CTool(kId)
{
    SetupToolButton("FRAME_SIZE");
}

void CFrameSizeTool::Activate()
{
    CreateOptionsPanel();
}

CWnd* CFrameSizeTool::CreateOptionsPanel()
{
    return MountOptionsPage(std::make_unique<CFrameSizePage>());
}

BOOL CFrameSizeTool::OnSetCursor(CWnd*, CPoint* point)
{
    if (!point || !CurrentFrame()) return 0;
    CSceneHitRecord hit;
    HitTestFrameRect(GetCurrentFrameRectInView(), *point, hit);
    // Only a handle has a cursor of its own; the inside and the outside return 0.
    if (hit.code != 13) return 0;
    // Indexed by handle in the order of MoveFrameRectEdges; opposite handles share a cursor, as 0
    // and 2 do.
    static constexpr UINT kCursors[8] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW,
                                         IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE};
    ::SetCursor(LoadCursor(nullptr, kCursors[hit.index & 7]));
    return 1;
}

void CFrameSizeTool::OnLButtonDown(UINT flags, CPoint* point)
{
    CScene* scene = FindScene();
    if (!scene || !point || !CurrentFrame()) return;
    { CFrameInfosComand before(0); }
    scene->SetModifiedFlag(1);
    CSceneHitRecord hit;
    if (HitTestFrameRect(GetCurrentFrameRectInView(), *point, hit)) {
        DragFrameRect(*point, hit);
    } else {
        // A press that hits neither handle nor inside draws a new rectangle. The band may be
        // pulled up or to the left, so its edges are put in order before it is stored.
        RECT band = TrackRubberBand(flags, *point, GetCanvasWnd(), 0);
        Normalize(band);
        SetCurrentFrameRectFromView(band);
        RedrawCanvasCallback();
    }
    ShowRectOnPage(*this);
    { CFrameInfosComand after(1); }
}
