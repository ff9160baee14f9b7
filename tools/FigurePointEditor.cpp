/*
 * Edits the points of closed outlines held as a working copy, one mouse press at a time. A press
 * is tested against the transform box first and then against the points; a miss on both starts a
 * band selection, and the process-wide mode decides what a press on a point does. Drags run their
 * own message loop, move the selected points in object space and call the change callback after
 * every mouse move. Selection lives in the points' own flags, which dragging, drawing and group
 * deletion all read. The object's transform comes in with each call and is not stored.
 */
#include "tools/FigurePointEditor.h"

#include "geometry/AffineMatrix.h"
#include "geometry/ObjectTransform.h"
#include "geometry/OverlayDraw.h"
#include "geometry/ShapeSet.h"
#include "geometry/ViewTransform.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"
#include "platform/WinUser.h"
#include "tools/ShapeDrag.h"
#include "tools/TrackHelpers.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// Written from outside through the pointer that GetFigureEditMode returns. A press copies it once
// after its hit test, so a change during a drag takes effect at the next press.
int g_figureEditMode = 0;

constexpr DWORD kWhite = 0xFFFFFFFF;

CAffineMatrix FullMatrix(const CObjectTransform& t)
{
    CAffineMatrix m;
    t.GetMatrix(m);
    return m;
}

CAffineMatrix LocalMatrix(const CObjectTransform& t)
{
    CAffineMatrix m;
    t.GetLocalMatrix(m);
    return m;
}

// Takes the box's scene coordinates to window pixels, for hit-testing and drawing it.
CAffineMatrix ViewMatrix()
{
    CAffineMatrix m;
    GetViewTransform().GetMatrix(m);
    return m;
}

CAffineMatrix Inverse(CAffineMatrix m)
{
    m.Invert();
    return m;
}

// Truncates toward zero, so 3.9 gives 3 and -3.9 gives -3.
POINT IntPoint(const CFPoint& p)
{
    return POINT{static_cast<int>(p.x), static_cast<int>(p.y)};
}

CFPoint FPoint(const POINT& p)
{
    return CFPoint(static_cast<float>(p.x), static_cast<float>(p.y));
}

// The signed macros matter during capture: 5 pixels left of the window must arrive as -5, where a
// plain LOWORD would give 65531.
POINT MousePoint(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Leaves the capture alone when another window has taken it, and makes a second call harmless:
// after a point drag both DragPoints and OnLButtonDown call this.
void ReleaseIfCaptured(HWND hwnd)
{
    if (hwnd && ::GetCapture() == hwnd) ::ReleaseCapture();
}

}  // namespace

int* GetFigureEditMode()
{
    return &g_figureEditMode;
}

CFigurePointEditor::CFigurePointEditor() = default;
CFigurePointEditor::~CFigurePointEditor() = default;

// The copy is finished before the swap, so the old outlines stay whole until then. The box keeps
// its place and the change callback is not called.
void CFigurePointEditor::SetOutlines(const COutlineList& list)
{
    COutlineList copy;
    copy.SetSize(list.GetSize());
    for (int i = 0; i < list.GetSize(); ++i) copy[i].Append(list[i]);
    m_outlines.Swap(copy);
}

void CFigurePointEditor::GetOutlines(COutlineList& list) const
{
    COutlineList copy;
    copy.SetSize(m_outlines.GetSize());
    for (int i = 0; i < m_outlines.GetSize(); ++i) copy[i].Append(m_outlines[i]);
    list.Swap(copy);
}

int CFigurePointEditor::GetPointCount() const
{
    int n = 0;
    for (const COutlineArray& o : m_outlines) n += o.GetSize();
    return n;
}

void CFigurePointEditor::SetChangeCallback(ChangeCallback callback, int value)
{
    m_callback = callback;
    m_callbackValue = value;
}

void CFigurePointEditor::Changed() const
{
    if (m_callback) m_callback(m_callbackValue);
}

// Code 200003 means outline 2, point 3. Negative codes must go first: -1 would divide to outline 0
// with index -1 and pass both upper limits.
bool CFigurePointEditor::Valid(int code) const
{
    if (code < 0) return false;
    const int outline = code / kFigurePointCodeStep, index = code % kFigurePointCodeStep;
    return outline < m_outlines.GetSize() && index < m_outlines[outline].GetSize();
}

// Does no range check of its own; callers test the code with Valid first.
CFigurePoint& CFigurePointEditor::Point(int code)
{
    return m_outlines[code / kFigurePointCodeStep][code % kFigurePointCodeStep];
}

void CFigurePointEditor::DeselectAll()
{
    for (COutlineArray& o : m_outlines)
        for (CFigurePoint& p : o) p.selected = 0;
}

void CFigurePointEditor::SelectPoint(int code)
{
    if (Valid(code)) Point(code).selected = 1;
}

int CFigurePointEditor::IsPointSelected(int code) const
{
    return Valid(code) ? m_outlines[code / kFigurePointCodeStep][code % kFigurePointCodeStep].selected : 0;
}

void CFigurePointEditor::SelectOutlineOf(int code)
{
    if (!Valid(code)) return;
    for (CFigurePoint& p : m_outlines[code / kFigurePointCodeStep]) p.selected = 1;
}

// Between (0, 0) and (10, 4) the new point lands on (5, 2). After the last point the neighbour is
// point 0, and the new point is appended, so it becomes the outline's last.
void CFigurePointEditor::InsertPointAfter(int code)
{
    if (!Valid(code)) return;
    COutlineArray& o = m_outlines[code / kFigurePointCodeStep];
    const int i = code % kFigurePointCodeStep;
    const bool last = i == o.GetSize() - 1;
    // Copies, not references, because adding a point may move the array's storage.
    const CFPoint a = o[i].point, b = o[last ? 0 : i + 1].point;
    CFigurePoint p;
    p.selected = 0;
    p.curve = 0;
    p.point = CFPoint((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
    if (last) o.Add(p);
    else o.InsertAt(i + 1, p);
}

// Points behind the removed one move down by one index, so any code kept for them now names a
// different point.
int CFigurePointEditor::DeletePoint(int code)
{
    if (!Valid(code)) return 0;
    COutlineArray& o = m_outlines[code / kFigurePointCodeStep];
    const int i = code % kFigurePointCodeStep;
    if (i == 0 || i == o.GetSize() - 1) return 0;
    o.RemoveAt(i);
    return 1;
}

void CFigurePointEditor::TogglePointKind(int code)
{
    if (!Valid(code)) return;
    const COutlineArray& o = m_outlines[code / kFigurePointCodeStep];
    if (code % kFigurePointCodeStep == o.GetSize() - 1) return;
    CFigurePoint& p = Point(code);
    p.curve = p.curve ? 0 : 1;
}

// Uses the same size limit and index range as DeleteSelected, so true means that call removes at
// least one point. Change the two together.
bool CFigurePointEditor::HasDeletableSelection() const
{
    for (const COutlineArray& o : m_outlines) {
        if (o.GetSize() <= 3) continue;
        for (int i = 1; i < o.GetSize() - 1; ++i)
            if (o[i].selected) return true;
    }
    return false;
}

void CFigurePointEditor::DeleteSelected()
{
    for (COutlineArray& o : m_outlines) {
        bool removed = true;
        // Each pass removes one point and rescans, because removal shifts the indices and the size
        // must be checked again. With 5 points and 1, 2 and 3 selected, points 1 and 2 go, the
        // size reaches 3 and old point 3 stays, still selected.
        while (removed && o.GetSize() > 3) {
            removed = false;
            for (int i = 1; i < o.GetSize() - 1; ++i) {
                if (!o[i].selected) continue;
                o.RemoveAt(i);
                removed = true;
                break;
            }
        }
    }
}

int CFigurePointEditor::HitTest(const POINT& point, const CObjectTransform& transform, int& code) const
{
    PathHandleHit hit;
    // The box is asked first, so it wins over a point lying under it.
    if (m_box.HitTest(ViewMatrix(), point, hit, 1)) {
        code = hit.code;
        return kHitBox;
    }
    const CAffineMatrix full = FullMatrix(transform);
    for (int k = 0; k < m_outlines.GetSize(); ++k) {
        const COutlineArray& o = m_outlines[k];
        for (int i = 0; i < o.GetSize(); ++i) {
            const POINT p = IntPoint(full.MapPointValue(o[i].point));
            // The range is half open: a point drawn at x = 100 is hit from 94 to 105. Where points
            // overlap, the lowest outline and index wins.
            if (point.x >= p.x - 6 && point.x < p.x + 6 && point.y >= p.y - 6 && point.y < p.y + 6) {
                code = k * kFigurePointCodeStep + i;
                return kHitPoint;
            }
        }
    }
    return kHitNothing;
}

void CFigurePointEditor::OnLButtonDown(UINT flags, CWnd* canvas, const POINT& point, const CObjectTransform& transform)
{
    int code = 0;
    const int hit = HitTest(point, transform, code);
    const auto mode = static_cast<FigureEditMode>(g_figureEditMode);
    if (hit == kHitPoint) {
        // Without Ctrl even an already selected point starts a new selection, so dragging several
        // separate points by one of them needs Ctrl held.
        if (!(flags & MK_CONTROL)) {
            m_box.SetBox(CFRect());
            DeselectAll();
        }
        // Shift widens the selection to the whole outline in every mode, but insert, delete and
        // toggle still act only on the point hit.
        if ((flags & MK_SHIFT) || mode == FigureEditMode::ModifyOutline) SelectOutlineOf(code);
        else SelectPoint(code);
        Changed();
        const HWND hwnd = canvas ? canvas->GetSafeHwnd() : nullptr;
        // Captured here because DragPoints relies on the capture already being set, unlike
        // DragBox, which takes its own.
        if (hwnd) ::SetCapture(hwnd);
        switch (mode) {
        case FigureEditMode::InsertPoint:
            InsertPointAfter(code);
            Changed();
            break;
        case FigureEditMode::DeletePoint:
            if (DeletePoint(code)) Changed();
            else AfxMessageBox("The start and end Point can not be deleted!");
            break;
        case FigureEditMode::TogglePointKind:
            TogglePointKind(code);
            Changed();
            break;
        default:
            DragPoints(canvas, point, transform);
            break;
        }
        ReleaseIfCaptured(hwnd);
        return;
    }
    if (hit == kHitBox) {
        DragBox(canvas, point, code, transform);
        return;
    }
    SelectByBand(flags, canvas, point, transform);
}

void CFigurePointEditor::DragPoints(CWnd* canvas, const POINT& press, const CObjectTransform& transform)
{
    const HWND hwnd = canvas ? canvas->GetSafeHwnd() : nullptr;
    // Inverted once for the whole drag, since the transform does not change while the loop runs.
    const CAffineMatrix toObject = Inverse(FullMatrix(transform));
    POINT prev = press;
    MSG msg{};
    // Ends on left button up, right button down or a false return. Nothing is rolled back: the
    // points stay where the last move left them.
    while (NextCaptureMessage(msg, hwnd)) {
        if (msg.message == WM_MOUSEMOVE) {
            const POINT cur = MousePoint(msg.lParam);
            // Mapping both ends and subtracting cancels the object's translation and leaves its
            // scale and turn. At scale 2, a 10-pixel move shifts the points by 5 units.
            const CFPoint a = toObject.MapPointValue(FPoint(prev)), b = toObject.MapPointValue(FPoint(cur));
            const CFPoint d(b.x - a.x, b.y - a.y);
            for (COutlineArray& o : m_outlines)
                for (CFigurePoint& p : o)
                    if (p.selected) p.point = CFPoint(p.point.x + d.x, p.point.y + d.y);
            prev = cur;
            Changed();
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) {
            break;
        } else {
            ::DispatchMessage(&msg);
        }
    }
    ReleaseIfCaptured(hwnd);
}

void CFigurePointEditor::DragBox(CWnd* canvas, const POINT& press, int handle, const CObjectTransform& transform)
{
    const HWND hwnd = canvas ? canvas->GetSafeHwnd() : nullptr;
    if (hwnd) ::SetCapture(hwnd);
    const CAffineMatrix toObject = Inverse(FullMatrix(transform));
    // Takes object coordinates to the scene space in which the box is kept.
    const CAffineMatrix local = LocalMatrix(transform);
    // Drag points in object space, integer, as the box was made from them.
    auto objectPoint = [&](const POINT& p) { return FPoint(IntPoint(toObject.MapPointValue(FPoint(p)))); };
    CFPoint prev = objectPoint(press);
    MSG msg{};
    while (NextCaptureMessage(msg, hwnd)) {
        if (msg.message == WM_MOUSEMOVE) {
            const CFPoint cur = objectPoint(MousePoint(msg.lParam));
            const CFPoint a = local.MapPointValue(prev), b = local.MapPointValue(cur);
            // A negative handle moves the whole box, 4 turns it, and the others go to DragHandleF.
            if (handle < 0) {
                // The points move in their own space by the mouse's step, the box in the scene:
                // both stay together whatever the object's scale and turn.
                const CFPoint d(cur.x - prev.x, cur.y - prev.y);
                for (COutlineArray& o : m_outlines)
                    for (CFigurePoint& p : o)
                        if (p.selected) p.point = CFPoint(p.point.x + d.x, p.point.y + d.y);
                m_box.OffsetInt(IntPoint(CFPoint(b.x - a.x, b.y - a.y)));
            } else {
                if (handle == 4) m_box.RotateByDragF(a, b, POINT{0, 0}, &local);
                else m_box.DragHandleF(handle, a, b, &local);
                // Runs after the box has taken this step, because the box itself maps each
                // selected point, in place.
                for (COutlineArray& o : m_outlines)
                    for (CFigurePoint& p : o)
                        if (p.selected) m_box.MapPoint(p.point, p.point);
            }
            Changed();
            prev = cur;
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) {
            break;
        } else {
            ::DispatchMessage(&msg);
        }
    }
    ReleaseIfCaptured(hwnd);
}

void CFigurePointEditor::SelectByBand(UINT flags, CWnd* canvas, const POINT& press, const CObjectTransform& transform)
{
    // With Ctrl the band only adds points; it never deselects one.
    if (!(flags & MK_CONTROL)) DeselectAll();
    // Normalized because a band drawn up or to the left has its sides swapped, and again after the
    // change to scene coordinates.
    const RECT band = NormalizedRect(TrackRubberBand(flags, press, canvas, 0));
    const RECT scene = NormalizedRect(GetViewTransform().ViewToSceneRect(band));
    CFRect box;
    box.FromRect(scene);
    // The box takes the band's own rectangle, not the bounds of the points caught, and is set even
    // when the band catches none.
    m_box.SetBox(box);
    const CAffineMatrix local = LocalMatrix(transform);
    for (COutlineArray& o : m_outlines)
        for (CFigurePoint& p : o) {
            const CFPoint q = local.MapPointValue(p.point);
            if (box.Contains(q.x, q.y)) p.selected = 1;
        }
    Changed();
}

BOOL CFigurePointEditor::OnSetCursor(const POINT& point, const CObjectTransform& transform) const
{
    int code = 0;
    switch (HitTest(point, transform, code)) {
    case kHitBox: {
        PathHandleHit hit;
        hit.code = code;
        if (!m_box.SetCursorFor(1, hit)) SetToolCursor(245);
        return 1;
    }
    case kHitPoint:
        // Only the insert and delete modes have their own cursor over a point; the other modes
        // share one.
        SetToolCursor(g_figureEditMode == 1 ? 30990 : g_figureEditMode == 2 ? 30991 : 1533);
        return 1;
    default:
        SetToolCursor(245);
        return 1;
    }
}

void CFigurePointEditor::Draw(const CObjectTransform& transform) const
{
    m_box.DrawGL(ViewMatrix(), CFPoint(0.0f, 0.0f), 1);
    const CAffineMatrix full = FullMatrix(transform);
    GLSetColorAndBlend(kWhite, 0);
    for (const COutlineArray& o : m_outlines)
        for (const CFigurePoint& p : o) {
            const POINT c = IntPoint(full.MapPointValue(p.point));
            // The square reaches 3 pixels each way, half the reach HitTest accepts, around the
            // same truncated centre.
            const RECT r{c.x - 3, c.y - 3, c.x + 3, c.y + 3};
            if (p.selected) GLFillRect(r, kWhite, 1);
            else GLFrameRect(r, kWhite, 1);
        }
    // The outlines as the object builds them, made for this drawing only.
    CShapeSet shapes;
    shapes.BuildFromContours(m_outlines);
    // The same matrix as for the squares, so the lines run through them.
    shapes.Transform(full);
    shapes.DrawOutlines();
}
