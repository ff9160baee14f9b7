/*
 * Lets the user draw and reshape a Bezier path with the mouse, using nested message loops that
 * hold the capture on the canvas. OnClick and TrackMouse pick an action from the edit mode and the
 * hit test, store what was grabbed in the drag indices, and start a loop that turns mouse moves
 * into node or handle moves. The indices must be set before a drag loop starts, because the loop
 * reads them to know what to move, and EndLoop clears them afterwards. Edits are followed by the
 * change callback, and TrackMouse also sends messages to the canvas's parent.
 */
#include "geometry/EditablePath.h"

#include "geometry/AffineMatrix.h"
#include "geometry/CanvasRubberBand.h"
#include "geometry/KeyState.h"
#include "geometry/PathEditSnapshot.h"
#include "geometry/PathHandles.h"
#include "platform/Archive.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <cstdint>

// OnClick flips the first and TrackMouse the second, so handle clicks through one entry point do
// not disturb the alternation of the other.
int ClickSmoothToggle = 0;
int TrackSmoothToggle = 0;

namespace {

constexpr UINT kSegmentCursorResource = 114;
constexpr float kMinHandleLength = 1e-6f;

// The macros sign-extend each half of lParam. While the canvas has the capture, the mouse can be
// left of or above it, and x = -3 must not be read as 65533.
POINT MousePoint(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

HWND HandleOf(CWnd* canvas)
{
    return canvas ? canvas->GetSafeHwnd() : nullptr;
}

// False for a null window too, so a drag loop without a canvas window ends before it reads a
// message.
bool HasCapture(HWND hwnd)
{
    return hwnd && ::GetCapture() == hwnd;
}

// Another window may have taken the capture during a loop; releasing it then would end that
// window's capture instead of ours.
void ReleaseIfCaptured(HWND hwnd)
{
    if (HasCapture(hwnd)) ::ReleaseCapture();
}

// SendMessage returns only after the parent has handled the message, so the parent sees the path
// as it is at this point of the gesture.
void NotifyParent(CWnd* canvas, UINT message, WPARAM wParam)
{
    if (!canvas) return;
    CWnd* parent = canvas->GetParent();
    if (!parent || !parent->GetSafeHwnd()) return;
    ::SendMessage(parent->GetSafeHwnd(), message, wParam, reinterpret_cast<LPARAM>(canvas));
}

// A null cursor leaves the current one in place, where SetCursor(nullptr) would hide the pointer.
void SetCursorOnce(HCURSOR cursor)
{
    if (cursor && ::GetCursor() != cursor) ::SetCursor(cursor);
}

} // namespace

CEditablePath::CEditablePath()
{
    m_arrowCursor = ::LoadCursor(nullptr, IDC_ARROW);
    m_segmentCursor = ::AfxLoadProgramCursor(kSegmentCursorResource);
}

CEditablePath::~CEditablePath() = default;

void CEditablePath::Changed(CWnd* canvas) const
{
    if (m_changeCallback) m_changeCallback(canvas);
}

// Back to "nothing grabbed". An m_dragWhich left at 0 or 1 would make the next node drag act on a
// handle.
void CEditablePath::EndLoop()
{
    m_dragNode = -1;
    m_boxHandle = -1;
    m_dragWhich = -1;
    m_dragControlNode = -1;
}

int CEditablePath::UpdateCursor(int x, int y)
{
    const POINT p{x, y};
    if (m_editMode == PathEditMode::TotalModify) {
        CAffineMatrix identity;
        PathHandleHit hit;
        const int code = m_handles->HitTest(identity, p, hit, 0);
        return m_handles->SetCursorFor(code, hit);
    }
    PathHitInfo info;
    switch (HitTest(p, info)) {
    case kPathHitOutside:
    case kPathHitNode:
    case kPathHitHandle:
    case kPathHitNothing:
        SetCursorOnce(m_arrowCursor);
        return 1;
    // The path claims the cursor over a segment in each mode, but sets it only for inserting, or
    // for modifying a path that is neither arc nor motion. Otherwise the cursor stays as it was.
    case kPathHitSegment:
        if (m_editMode == PathEditMode::InsertPoint)
            SetCursorOnce(m_segmentCursor);
        else if (m_editMode == PathEditMode::ModifyPoints && m_type != kPathArc && m_type != kPathMotion)
            SetCursorOnce(m_arrowCursor);
        return 1;
    default:
        return 0;
    }
}

void CEditablePath::StartCreatedNode(float x, float y)
{
    AddNode(x, y);
    const int i = GetCount() - 1;
    // The new node is always the last one. With m_dragWhich at 1, the mouse moves that follow pull
    // its outgoing handle.
    m_current = m_dragNode = m_dragControlNode = i;
    m_dragWhich = 1;
    SetSmooth(i, 1);
    UpdateBounds();
}

// Ctrl clears the node's smooth flag and nothing here sets it again, so the node remains a corner
// for the rest of the pull even after Ctrl is released.
void CEditablePath::PullCreatedHandle(const POINT& p, WPARAM keys)
{
    const int i = m_dragControlNode;
    if (i < 0 || i >= GetCount() || m_dragWhich < 0) return;
    Handle(i, m_dragWhich) = CFPoint(float(p.x), float(p.y));
    if (keys & MK_CONTROL) {
        SetSmooth(i, 0);
    } else if (IsSmooth(i)) {
        // Mirrors the incoming handle through the point: a point at (10, 10) with control2 at (14,
        // 12) gets control1 at (6, 8).
        CPathNode& node = m_nodes[i];
        node.control1 = node.point * 2.0f - node.control2;
    }
    UpdateBounds();
}

// The toggle is flipped before it is used, so from its initial 0 the first click smooths its node
// and the second makes a corner, even if the two clicks hit different nodes.
void CEditablePath::ToggleHandleSmooth(CWnd* canvas, int& toggle, int node, int which)
{
    toggle = toggle ? 0 : 1;
    if (!toggle) {
        SetSmooth(node, 0);
    } else {
        // A node whose handles sit on its point has no direction to align to.
        if (GetHandleLength(node, 0) >= kMinHandleLength && GetHandleLength(node, 1) >= kMinHandleLength)
            SetSmooth(node, 1);
        AlignOppositeControl(node, which);
    }
    // Aligning may change the handles, so the position is read back afterwards and the pointer is
    // put on the handle, ready for the drag.
    POINT screen = GetNodePoint(node, which);
    if (canvas && canvas->GetSafeHwnd()) canvas->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
}

int CEditablePath::OnClick(CWnd* canvas, int x, int y)
{
    const HWND hwnd = HandleOf(canvas);
    // A capture held by another window would keep the mouse messages from the canvas.
    if (::GetCapture() && ::GetCapture() != hwnd) ::ReleaseCapture();

    if (m_editMode == PathEditMode::Create) {
        {
            // The inner braces end this snapshot before the loop, where each move or press takes
            // its own.
            CPathEditSnapshot step(*this);
            StartCreatedNode(float(x), float(y));
            Changed(canvas);
        }
        if (hwnd) ::SetCapture(hwnd);
        const CFPoint& lastPoint = m_nodes[GetCount() - 1].point;
        POINT last{static_cast<LONG>(lastPoint.x), static_cast<LONG>(lastPoint.y)};
        MSG msg;
        // This loop dispatches nothing: every click belongs to the path being drawn.
        while (NextLoopMessage(msg)) {
            if (msg.message == WM_MOUSEMOVE) {
                if ((msg.wParam & MK_LBUTTON) && GetCount() > 0) {
                    CPathEditSnapshot step(*this);
                    PullCreatedHandle(MousePoint(msg.lParam), msg.wParam);
                    Changed(canvas);
                }
            } else if (msg.message == WM_LBUTTONDOWN) {
                CPathEditSnapshot step(*this);
                POINT p = MousePoint(msg.lParam);
                // Left Shift keeps the previous node's row, right Shift its column. After a node
                // at (100, 50), a press at (180, 63) with left Shift gives (180, 50). The
                // constrained point becomes the new reference, so a run of such presses stays on
                // one line.
                if (IsPathKeyDown(VK_LSHIFT)) p.y = last.y;
                if (IsPathKeyDown(VK_RSHIFT)) p.x = last.x;
                last = p;
                StartCreatedNode(float(p.x), float(p.y));
                Changed(canvas);
            } else if (msg.message == WM_LBUTTONDBLCLK || msg.message == WM_RBUTTONDOWN) {
                // Windows sends the first press of a double click as WM_LBUTTONDOWN, so that press
                // has already added the last node and the double click adds none.
                break;
            }
        }
        ReleaseIfCaptured(hwnd);
        EndLoop();
        return 1;
    }

    const POINT p{x, y};
    PathHitInfo info;
    const int code = HitTest(p, info);
    CPathEditSnapshot step(*this);
    const bool keyedType = m_type == kPathArc || m_type == kPathMotion;
    switch (code) {
    case kPathHitNode:
        if (keyedType)
            SetCurrentNode(info.index);
        else
            SelectNode(info.index);
        if (m_editMode == PathEditMode::ModifyPoints) {
            m_dragNode = info.index;
            // Published before the drag loop starts, since that loop takes a snapshot of its own
            // for each move while this one is still in scope.
            step.Publish();
            ClickDragLoop(canvas, x, y);
        } else if (IsRetracted(info.index)) {
            // Outside ModifyPoints a click on a node switches its shape: retracted handles are
            // pulled out, others become a corner.
            MakeSmoothHandles(info.index);
        } else {
            MakeCorner(info.index);
        }
        return 1;
    case kPathHitHandle:
        m_dragControlNode = info.index;
        m_dragWhich = info.which;
        if (m_editMode == PathEditMode::InsertPoint ||
            (m_editMode == PathEditMode::ModifyPoints && m_type == kPathMotion)) {
            // Comes before the toggle, which does not set the smooth flag on a node with a handle
            // shorter than kMinHandleLength.
            if (IsRetracted(info.index)) MakeSmoothHandles(info.index);
            ToggleHandleSmooth(canvas, ClickSmoothToggle, info.index, info.which);
        }
        if (m_editMode == PathEditMode::ModifyPoints || m_editMode == PathEditMode::InsertPoint) {
            step.Publish();
            Changed(canvas);
            ClickDragLoop(canvas, x, y);
        }
        return 1;
    case kPathHitSegment:
        if (m_editMode == PathEditMode::InsertPoint) {
            const int n = GetCount();
            InsertNodeOnSegment(info.index, info.t);
            SetCurrentNode((info.index + 1) % n);
        }
        return 0;
    default:
        m_dragNode = -1;
        SetCurrentNode(-1);
        return 0;
    }
}

// Moves what the drag indices name: the node while m_dragWhich is -1, otherwise the handle. Losing
// the capture ends the drag like a button release, and the moves made so far remain.
void CEditablePath::ClickDragLoop(CWnd* canvas, int, int)
{
    const HWND hwnd = HandleOf(canvas);
    if (hwnd) ::SetCapture(hwnd);
    MSG msg;
    while (HasCapture(hwnd) && NextLoopMessage(msg)) {
        if (msg.message == WM_MOUSEMOVE) {
            CPathEditSnapshot step(*this);
            const POINT p = MousePoint(msg.lParam);
            if (m_dragWhich == -1 && m_dragNode >= 0)
                MoveNode(m_dragNode, float(p.x), float(p.y));
            else if (m_dragWhich >= 0 && m_dragControlNode >= 0)
                MoveControl(m_dragControlNode, m_dragWhich, float(p.x), float(p.y));
            Changed(canvas);
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_LBUTTONDBLCLK ||
                   msg.message == WM_RBUTTONDOWN) {
            break;
        } else {
            ::DispatchMessage(&msg);
        }
    }
    ReleaseIfCaptured(hwnd);
    EndLoop();
}

int CEditablePath::TrackHandlesBox(CWnd* canvas, int x, int y)
{
    Changed(canvas);
    CAffineMatrix identity;
    PathHandleHit hit;
    // No hit gives -1, which moves the whole path; code 4 rotates it, and other codes drag that
    // handle of the box.
    const int d = m_handles->HitTest(identity, POINT{x, y}, hit, 0) ? hit.code : -1;
    const HWND hwnd = HandleOf(canvas);
    if (hwnd) ::SetCapture(hwnd);
    POINT prev{x, y};
    MSG msg;
    while (HasCapture(hwnd) && NextLoopMessage(msg)) {
        if (msg.message == WM_MOUSEMOVE) {
            const POINT cur = MousePoint(msg.lParam);
            if (d == -1) {
                const CFPoint delta(float(cur.x - prev.x), float(cur.y - prev.y));
                for (CPathNode& n : m_nodes) {
                    n.point += delta;
                    n.control1 += delta;
                    n.control2 += delta;
                }
                // The box takes the same step as the nodes, or the two would drift apart.
                m_handles->OffsetInt(POINT{cur.x - prev.x, cur.y - prev.y});
            } else {
                if (d == 4)
                    m_handles->RotateByDrag(prev, cur, POINT{0, 0}, &identity);
                else
                    m_handles->DragHandle(d, prev, cur, &identity);
                // The points already carry the earlier steps, so each mapping must cover only the
                // move from prev to cur; measuring from the press would apply those steps again.
                for (CPathNode& n : m_nodes) {
                    m_handles->MapPoint(n.point, n.point);
                    m_handles->MapPoint(n.control1, n.control1);
                    m_handles->MapPoint(n.control2, n.control2);
                }
            }
            prev = cur;
            Changed(canvas);
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) {
            break;
        } else {
            ::DispatchMessage(&msg);
        }
    }
    ReleaseIfCaptured(hwnd);
    EndLoop();
    UpdateBounds();
    Changed(canvas);
    return 1;
}

// Button releases do not end this loop, so one call collects nodes until a double click or a right
// press. Unlike the creation loop in OnClick, it dispatches the other messages and has no Shift
// constraint.
int CEditablePath::TrackCreation(CWnd* canvas, int x, int y)
{
    UpdateBounds();
    StartCreatedNode(float(x), float(y));
    Changed(canvas);
    SetCursorOnce(m_arrowCursor);
    const HWND hwnd = HandleOf(canvas);
    if (hwnd) ::SetCapture(hwnd);
    MSG msg;
    while (NextLoopMessage(msg)) {
        if (msg.message == WM_MOUSEMOVE && (msg.wParam & MK_LBUTTON) && GetCount() > 0) {
            PullCreatedHandle(MousePoint(msg.lParam), msg.wParam);
            Changed(canvas);
        } else if (msg.message == WM_LBUTTONDOWN) {
            const POINT p = MousePoint(msg.lParam);
            StartCreatedNode(float(p.x), float(p.y));
            Changed(canvas);
        } else if (msg.message == WM_LBUTTONDBLCLK || msg.message == WM_RBUTTONDOWN) {
            break;
        } else {
            ::DispatchMessage(&msg);
        }
    }
    ReleaseIfCaptured(hwnd);
    EndLoop();
    NotifyParent(canvas, kPathMsgEditDone, 0);
    return 1;
}

int CEditablePath::TrackBend(CWnd* canvas, int x, int y)
{
    const HWND hwnd = HandleOf(canvas);
    if (hwnd) ::SetCapture(hwnd);
    const POINT start{x, y};
    // Control points as they were at the press. Each move bends from these and from start, so
    // rounding does not build up over the drag.
    CFPoint s[4];
    int k = -1;
    float t = 0.0f;
    if (!FindSegmentHit(m_nodes, m_closed, CFPoint(float(x), float(y)), s, k, t) || k < 0) {
        ReleaseIfCaptured(hwnd);
        return 0;
    }
    const int n = GetCount();
    if (!IsPathKeyDown(VK_SHIFT) && !IsPathKeyDown(VK_CONTROL)) ClearSelection();
    m_nodes[k].selected = 1;
    // The modulo wraps to node 0 when k is the closing segment.
    m_nodes[(k + 1) % n].selected = 1;
    Changed(canvas);
    MSG msg;
    while (HasCapture(hwnd) && NextLoopMessage(msg)) {
        if (msg.message == WM_MOUSEMOVE) {
            BendSegment(k, t, s, start, MousePoint(msg.lParam));
            UpdateBounds();
            Changed(canvas);
        } else if (msg.message == WM_LBUTTONUP) {
            ReleaseIfCaptured(hwnd);
            EndLoop();
            NotifyParent(canvas, kPathMsgEditDone, 0);
            return 1;
        } else if (msg.message == WM_RBUTTONDOWN) {
            // A right press or a lost capture keeps the bend but returns 0 and sends no edit-done
            // message.
            break;
        } else {
            ::DispatchMessage(&msg);
        }
    }
    ReleaseIfCaptured(hwnd);
    EndLoop();
    return 0;
}

int CEditablePath::TrackMouse(CWnd* canvas, int x, int y)
{
    const HWND hwnd = HandleOf(canvas);
    if (::GetCapture() && ::GetCapture() != hwnd) ::ReleaseCapture();

    if (m_editMode == PathEditMode::TotalModify) return TrackHandlesBox(canvas, x, y);
    if (m_editMode == PathEditMode::Create) return TrackCreation(canvas, x, y);

    const POINT p{x, y};
    PathHitInfo info;
    const int code = HitTest(p, info);
    const bool keyedType = m_type == kPathArc || m_type == kPathMotion;
    switch (code) {
    case kPathHitNode:
        if (keyedType)
            SetCurrentNode(info.index);
        else
            SelectNode(info.index);
        // Sent before the drag, so the parent knows the node while it is being moved.
        NotifyParent(canvas, kPathMsgNodeClicked, static_cast<WPARAM>(info.index));
        if (m_editMode == PathEditMode::ModifyPoints || m_type == kPathArc) {
            m_dragNode = info.index;
            Changed(canvas);
            TrackDragLoop(canvas, x, y);
        } else if (IsRetracted(info.index)) {
            MakeSmoothHandles(info.index);
        } else {
            MakeCorner(info.index);
        }
        return 1;
    case kPathHitHandle:
        m_dragWhich = info.which;
        m_dragControlNode = info.index;
        if (m_editMode == PathEditMode::InsertPoint) {
            if (IsRetracted(info.index)) MakeSmoothHandles(info.index);
            ToggleHandleSmooth(canvas, TrackSmoothToggle, info.index, info.which);
        }
        if (m_editMode == PathEditMode::ModifyPoints || m_editMode == PathEditMode::InsertPoint) {
            Changed(canvas);
            m_dragNode = info.index;
            TrackDragLoop(canvas, x, y);
        }
        return 1;
    case kPathHitSegment:
        if (m_editMode == PathEditMode::InsertPoint) {
            const int n = GetCount();
            InsertNodeOnSegment(info.index, info.t);
            const int j = (info.index + 1) % n;
            SelectNode(j);
            Changed(canvas);
            // The first message carries the node just selected, the second the segment that was
            // split.
            NotifyParent(canvas, kPathMsgNodeClicked, static_cast<WPARAM>(j));
            NotifyParent(canvas, kPathMsgNodeInserted, static_cast<WPARAM>(info.index));
            return 0;
        }
        if (m_editMode == PathEditMode::ModifyPoints && !keyedType) return TrackBend(canvas, x, y);
        return 0;
    default:
        if (m_editMode == PathEditMode::ModifyPoints && !keyedType) {
            Changed(canvas);
            RECT r{};
            RunCanvasRubberBand(r, 0, POINT{x, y});
            // Orders the corners for SelectInRect: left 50 and right 10 become left 10 and right
            // 50.
            RECT normal{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                        std::max(r.top, r.bottom)};
            SelectInRect(normal);
        } else {
            m_dragNode = -1;
            SetCurrentNode(-1);
            // Arrives as a WPARAM with all bits set, so the parent has to cast it to a signed type
            // to see -1.
            NotifyParent(canvas, kPathMsgNodeClicked, static_cast<WPARAM>(-1));
        }
        Changed(canvas);
        return 0;
    }
}

void CEditablePath::TrackDragLoop(CWnd* canvas, int x, int y)
{
    const HWND hwnd = HandleOf(canvas);
    if (hwnd) ::SetCapture(hwnd);
    MSG msg;
    while (HasCapture(hwnd) && NextLoopMessage(msg)) {
        if (msg.message == WM_MOUSEMOVE) {
            POINT p = MousePoint(msg.lParam);
            // Shift keeps the drag on the click's row (left key) or column (right key).
            if (IsPathKeyDown(VK_LSHIFT)) p.y = y;
            if (IsPathKeyDown(VK_RSHIFT)) p.x = x;
            // TrackMouse sets m_dragNode for a handle drag as well, so the handle is tested first;
            // the other order would move the node instead.
            if (m_dragWhich >= 0 && m_dragControlNode >= 0) {
                MoveControl(m_dragControlNode, m_dragWhich, float(p.x), float(p.y));
            } else if (m_dragNode >= 0) {
                if (m_type == kPathArc || m_type == kPathMotion)
                    MoveNode(m_dragNode, float(p.x), float(p.y));
                else
                    MoveSelectedNodes(m_dragNode, float(p.x), float(p.y));
            }
            Changed(canvas);
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_LBUTTONDBLCLK ||
                   msg.message == WM_RBUTTONDOWN) {
            break;
        } else {
            ::DispatchMessage(&msg);
        }
    }
    ReleaseIfCaptured(hwnd);
    EndLoop();
}

// Moving the handles by d * m and d * m * r shifts the curve at t by d * m * (3t(1-t)² + r *
// 3t²(1-t)), and m is the inverse of that bracket, so the shift is d. The ratio r gives more of
// the move to the handle nearer the grabbed point. At t = 0.5, r is 1 and m is 4/3, so both move
// by 4/3 of the drag; at t = 0.25 they move by about 2.13 and 0.71 of it.
void CEditablePath::BendSegment(int k, float t, const CFPoint s[4], const POINT& start, const POINT& p)
{
    const int n = GetCount();
    if (n < 2 || k < 0 || k >= n) return;
    const CFPoint d(float(p.x - start.x), float(p.y - start.y));
    const float r = t / (1.0f - t);
    const float m = 1.0f / (3.0f * t * (1.0f - t) * (1.0f - t) + r * 3.0f * t * t * (1.0f - t));
    const CFPoint c1 = s[1] + d * m;
    const CFPoint c2 = s[2] + d * (m * r);
    MoveControl(k, 1, c1.x, c1.y);
    MoveControl((k + 1) % n, 0, c2.x, c2.y);
}

void CEditablePath::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CBezierPath::Serialize(ar);
        // The casts fix each index at four bytes in the record; loading must read them in this
        // same order.
        ar << std::int32_t(m_dragNode) << std::int32_t(m_boxHandle) << std::int32_t(m_dragWhich)
           << std::int32_t(m_dragControlNode);
        return;
    }
    // Read everything before changing anything, so a damaged record leaves the path as it was.
    CBezierPath path(*this);
    path.Serialize(ar);
    std::int32_t dragNode, boxHandle, dragWhich, dragControlNode;
    ar >> dragNode >> boxHandle >> dragWhich >> dragControlNode;
    // Assigns only the base part, so the change callback and the cursors of this object survive
    // loading.
    CBezierPath::operator=(path);
    m_dragNode = dragNode;
    m_boxHandle = boxHandle;
    m_dragWhich = dragWhich;
    m_dragControlNode = dragControlNode;
}
