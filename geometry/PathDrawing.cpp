/*
 * Draws the editing overlay of a path (its curve, node squares, handles and transform box) through
 * OpenGL or through a GDI device context, and picks the cursor for the transform box.
 * DrawPathOverlay is the GL entry: it chooses by edit mode and path type between box, arc and
 * cubic segments, then hands over to the node handle routines. DrawPathOnDC is the GDI counterpart
 * and paints off-screen first. Both sides share SegmentsDrawn and HandlesShownWith, so they agree
 * on what is visible. The GL routines need a current context, and the class members at the end
 * only forward to the free functions.
 */
#include "geometry/PathDrawing.h"

#include "geometry/AffineMatrix.h"
#include "geometry/BezierPath.h"
#include "geometry/OverlayDraw.h"
#include "geometry/PathHandles.h"
#include "geometry/ShapeSet.h"
#include "geometry/SizingCursor.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Pen.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <GL/gl.h>

#include <vector>

namespace {

POINT Trunc(const CFPoint& p)
{
    return p.ToPoint();
}

// A closed path of 4 nodes has 4 segments, the last from node 3 back to node 0; open, or still in
// Create mode, it has 3. An empty path gives 0 or -1, which the callers' loops both treat as
// nothing to draw.
int SegmentsDrawn(const CBezierPath& path)
{
    const int n = path.GetCount();
    // While a closed path is being created (PathEditMode::Create) its closing segment is not shown yet.
    return path.IsClosed() && path.GetEditMode() != PathEditMode::Create ? n : n - 1;
}

void DrawSegments(const CBezierPath& path)
{
    const int n = path.GetCount();
    const int m = SegmentsDrawn(path);
    for (int k = 0; k < m; ++k) {
        const CPathNode& a = path.GetNode(k);
        // The modulo wraps only for the closing segment, where k + 1 equals n. An empty path never
        // gets here, so n is not zero.
        const CPathNode& b = path.GetNode((k + 1) % n);
        // A segment leaves its first node by that node's control2 and enters the next one by that
        // node's control1.
        const POINT points[4] = {Trunc(a.point), Trunc(a.control2), Trunc(b.control1), Trunc(b.point)};
        GLDrawBezier(points, 4, PathLineColor, 0);
    }
}

// Takes one pixel off each side, so a square from 10 to 17 becomes 11 to 16. A rectangle must be
// more than 2 pixels wide and high to have any area left.
RECT Shrunk(RECT r)
{
    r.left += 1;
    r.top += 1;
    r.right -= 1;
    r.bottom -= 1;
    return r;
}

struct HandleLine {
    POINT from, to;
};

// Draws all collected lines in one batch. Colour and blend function are set before glBegin,
// because OpenGL rejects a change of blend function between glBegin and glEnd.
void DrawLines(const std::vector<HandleLine>& lines)
{
    if (lines.empty()) return;
    GLSetColorAndBlend(SelectedPointColor, 0);
    glBegin(GL_LINES);
    for (const HandleLine& l : lines) {
        glVertex2i(l.from.x, l.from.y);
        glVertex2i(l.to.x, l.to.y);
    }
    glEnd();
}

// The handles shown with node i: on an open path the first node shows its outgoing handle and
// the next node's incoming one, the last node its incoming handle and the previous node's
// outgoing one; every other node the four handles around it.
struct ShownHandle {
    // owner is a node index; which is 0 for the incoming handle (control1) and 1 for the outgoing
    // one (control2). The node rectangle and point getters take the same numbers, with -1 for the
    // node itself.
    int owner, which;
};

// Needs a path with nodes and i from 0 to n - 1. On a closed path of 4 nodes, i = 0 gives p = 3
// and q = 1, hence the handles {3, 1}, {0, 0}, {0, 1} and {1, 0}. A lone open node takes the
// first-node case with q = 0 and so shows both its own handles.
std::vector<ShownHandle> HandlesShownWith(const CBezierPath& path, int i)
{
    const int n = path.GetCount();
    // Adding n first keeps the left operand from going negative: for i = 0 and n = 4 the result is
    // 3, not -1.
    const int p = (i + n - 1) % n;
    const int q = (i + 1) % n;
    if (!path.IsClosed() && i == 0) return {{i, 1}, {q, 0}};
    if (!path.IsClosed() && i == n - 1) return {{i, 0}, {p, 1}};
    return {{p, 1}, {i, 0}, {i, 1}, {q, 0}};
}

} // namespace

// Returns 0 only for a path without nodes. A result of 1 does not promise a visible curve: an arc
// path with two nodes also returns 1.
int DrawPathOverlay(const CBezierPath& path, int drawHandles)
{
    const int n = path.GetCount();
    if (n == 0) return 0;
    // The box is drawn with a default matrix and no offset, since the path is already in view
    // coordinates. This mode leaves early, so node squares are not drawn even when drawHandles is
    // 1.
    if (path.GetEditMode() == PathEditMode::TotalModify) {
        DrawPathHandlesGL(path.GetHandles(), CAffineMatrix(), CFPoint(0, 0), 0);
        DrawSegments(path);
        return 1;
    }
    if (drawHandles == 1)
        for (int i = 0; i < n; ++i) GLFrameRect(path.GetNodeRect(i, -1), PathLineColor, 0);
    if (path.GetType() == kPathArc) {
        // The arc runs from node 0 through node 1 to node 2; with fewer nodes there is no arc
        // to draw, only the node squares.
        if (n >= 3) {
            const CFPoint p0 = path.GetNode(0).point, p1 = path.GetNode(1).point, p2 = path.GetNode(2).point;
            float radius = 0.0f;
            CFPoint centre;
            const RECT circle = CircleThroughPoints(p0, p1, p2, &radius, &centre);
            // A circle rectangle of zero width is taken to mean that no circle fits the three
            // points, and the arc is left out.
            if (circle.left != circle.right) {
                // The sign tells which way the path turns at p1, and the arc's ends are swapped by
                // it so that it passes through p1 rather than round the other side. For (0,0),
                // (10,0), (10,10) cross is 10 * 10 - 0 * 0 = 100, so the arc is drawn from p2 to
                // p0. Unlike the cubic segments, it is drawn inverting.
                const float cross = (p1.x - p0.x) * (p2.y - p1.y) - (p2.x - p1.x) * (p1.y - p0.y);
                if (cross >= 0.0f)
                    GLDrawArc(radius, centre, p2, p0, 0xffffffff, 1);
                else
                    GLDrawArc(radius, centre, p0, p2, 0xffffffff, 1);
            }
        }
    } else {
        DrawSegments(path);
    }
    if (drawHandles == 1) {
        const int type = path.GetType();
        // The handles of every selected node are shown only for finished paths of the remaining
        // types. While creating, and for the three types named here, just the current node is
        // marked, if there is one.
        if (path.GetEditMode() != PathEditMode::Create && type != kPathArc && type != kPathMotion &&
            type != kPathCollinearHandles)
            DrawSelectedNodeHandles(path);
        else if (path.GetCurrentNode() >= 0)
            DrawCurrentNodeGL(path, path.GetCurrentNode());
    }
    return 1;
}

// Shows each selected node with its own two handles and the neighbours' handles that face it. The
// two flag arrays record handles already shown, so that a neighbour selected as well does not
// bring them up again. With nodes 1 and 2 of 4 selected, node 1 marks its own control2, and node 2
// then finds pFree false.
void DrawSelectedNodeHandles(const CBezierPath& path)
{
    const int n = path.GetCount();
    if (n == 0) return;
    std::vector<char> control1Drawn(static_cast<size_t>(n), 0), control2Drawn(static_cast<size_t>(n), 0);
    std::vector<HandleLine> lines;
    for (int i = 0; i < n; ++i) {
        if (!path.GetNode(i).selected) continue;
        const int p = (i + n - 1) % n;
        const int q = (i + 1) % n;
        // Both flags must be read before the marks for this node are set below, or they would
        // always come out false.
        const bool pFree = !control2Drawn[static_cast<size_t>(p)];
        const bool qFree = !control1Drawn[static_cast<size_t>(q)];
        GLFrameRect(path.GetNodeRect(i, -1), SelectedPointColor, 0);
        if (pFree) GLFrameRect(Shrunk(path.GetNodeRect(p, 1)), SelectedPointColor, 0);
        GLFrameRect(Shrunk(path.GetNodeRect(i, 0)), SelectedPointColor, 0);
        // q is marked already when it was selected and handled earlier, as when the last node
        // wraps round to node 0. Node 0 then drew this node's outgoing square as its
        // predecessor's, so that square is skipped along with q's.
        if (qFree) {
            GLFrameRect(Shrunk(path.GetNodeRect(i, 1)), SelectedPointColor, 0);
            GLFrameRect(Shrunk(path.GetNodeRect(q, 0)), SelectedPointColor, 0);
        }
        control1Drawn[static_cast<size_t>(i)] = control2Drawn[static_cast<size_t>(i)] = 1;
        control1Drawn[static_cast<size_t>(q)] = 1;
        control2Drawn[static_cast<size_t>(p)] = 1;
        if (pFree) lines.push_back({path.GetNodePoint(p, -1), path.GetNodePoint(p, 1)});
        lines.push_back({path.GetNodePoint(i, 0), path.GetNodePoint(i, -1)});
        lines.push_back({path.GetNodePoint(i, -1), path.GetNodePoint(i, 1)});
        if (qFree) lines.push_back({path.GetNodePoint(q, 0), path.GetNodePoint(q, -1)});
    }
    // The lines wait until the loop is over because squares cannot be drawn inside an open glBegin
    // block.
    DrawLines(lines);
}

// An index outside the path, such as -1 for no current node, draws nothing. An arc has only its
// node square marked.
void DrawCurrentNodeGL(const CBezierPath& path, int i)
{
    const int n = path.GetCount();
    if (i < 0 || i >= n) return;
    GLFrameRect(path.GetNodeRect(i, -1), SelectedPointColor, 0);
    if (path.GetType() == kPathArc) return;
    std::vector<HandleLine> lines;
    for (const ShownHandle& h : HandlesShownWith(path, i)) {
        GLFrameRect(path.GetNodeRect(h.owner, h.which), SelectedPointColor, 0);
        lines.push_back({path.GetNodePoint(h.owner, h.which), path.GetNodePoint(h.owner, -1)});
    }
    DrawLines(lines);
}


// The current node is filled, which sets it apart from the merely framed squares that DrawPathOnDC
// draws. Everything is plain white, so inverting is left to whoever copies the result.
void DrawCurrentNodeDC(const CBezierPath& path, CDC* dc, int i)
{
    if (!dc || i < 0 || i >= path.GetCount()) return;
    CBrush white(RGB(255, 255, 255));
    const RECT square = path.GetNodeRect(i, -1);
    dc->FillRect(&square, &white);
    if (path.GetType() == kPathArc) return;
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* previous = dc->SelectObject(&pen);
    for (const ShownHandle& h : HandlesShownWith(path, i)) {
        const RECT r = path.GetNodeRect(h.owner, h.which);
        dc->FillRect(&r, &white);
        dc->MoveTo(path.GetNodePoint(h.owner, h.which));
        dc->LineTo(path.GetNodePoint(h.owner, -1));
    }
    // The local pen is deleted on return, and GDI must not delete a pen that is still selected
    // into a device context.
    dc->SelectObject(previous);
}

// Paints the path in white on a black bitmap of rect's size and combines that with dc by exclusive
// or. A second identical call over the same content therefore removes the drawing. Because strokes
// meet in the bitmap first, crossing lines do not cancel each other out. Anything outside rect is
// cut off.
void DrawPathOnDC(const CBezierPath& path, CDC* dc, const RECT* rect)
{
    const int n = path.GetCount();
    if (n == 0 || !dc || !rect) return;
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0) return;
    // Drawn from a copy moved to the bitmap's origin, so the caller's path is never touched.
    CBezierPath local(path);
    // With rect->left at 100, a node at x = 130 lands at x = 30 in the bitmap; the final BitBlt
    // puts it back.
    local.OffsetBy(POINT{-rect->left, -rect->top});

    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    CDC* screen = CWnd::GetDesktopWindow() ? CWnd::GetDesktopWindow()->GetDC() : nullptr;
    // The bitmap is made to match the screen or dc, not `memory`: a new memory context holds a
    // monochrome bitmap, and one compatible with it would be monochrome too.
    bitmap.CreateCompatibleBitmap(screen ? screen : dc, width, height);
    if (screen) CWnd::GetDesktopWindow()->ReleaseDC(screen);
    CBitmap* previousBitmap = memory.SelectObject(&bitmap);
    // A new bitmap has undefined content, and any pixel not black here would change the target in
    // the final copy.
    memory.FillSolidRect(0, 0, width, height, RGB(0, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* previousPen = memory.SelectObject(&pen);
    CBrush white(RGB(255, 255, 255));

    for (int i = 0; i < n; ++i) {
        const RECT square = local.GetNodeRect(i, -1);
        memory.FrameRect(&square, &white);
    }
    if (local.GetType() == kPathArc) {
        if (n >= 3) {
            const CFPoint p0 = local.GetNode(0).point, p1 = local.GetNode(1).point, p2 = local.GetNode(2).point;
            const RECT circle = CircleThroughPoints(p0, p1, p2);
            if (circle.left != circle.right) {
                const float cross = (p1.x - p0.x) * (p2.y - p1.y) - (p2.x - p1.x) * (p1.y - p0.y);
                // GDI draws arcs counterclockwise by default, so a path that turns clockwise on
                // screen (cross positive, y pointing down) has to start at p2 to pass through p1.
                const POINT start = (cross >= 0.0f ? p2 : p0).ToPoint();
                const POINT end = (cross >= 0.0f ? p0 : p2).ToPoint();
                memory.Arc(circle.left, circle.top, circle.right, circle.bottom, start.x, start.y, end.x, end.y);
            }
        }
    } else {
        const int m = SegmentsDrawn(local);
        for (int k = 0; k < m; ++k) {
            const CPathNode& a = local.GetNode(k);
            const CPathNode& b = local.GetNode((k + 1) % n);
            const POINT points[4] = {Trunc(a.point), Trunc(a.control2), Trunc(b.control1), Trunc(b.point)};
            memory.PolyBezier(points, 4);
        }
    }
    if (local.GetCurrentNode() >= 0) DrawCurrentNodeDC(local, &memory, local.GetCurrentNode());

    // SRCINVERT is an exclusive or: black source pixels leave the target as it is, white ones
    // invert it.
    dc->BitBlt(rect->left, rect->top, width, height, &memory, 0, 0, SRCINVERT);
    // Pen and bitmap are declared after `memory` and so are destroyed before it; both must be
    // deselected first.
    memory.SelectObject(previousPen);
    memory.SelectObject(previousBitmap);
}

// The first four of the nine points are the box corners, joined as 0, 1, 2, 3, 0; all nine get a
// square. A box without width or height draws nothing.
void DrawPathHandlesDC(const CPathHandles& handles, CDC* dc, const POINT& offset)
{
    if (!dc || handles.box.Width() == 0.0f || handles.box.Height() == 0.0f) return;
    CFPoint points[9];
    handles.GetAllHandlePoints(points, 0);
    POINT p[9];
    for (int i = 0; i < 9; ++i) {
        p[i] = points[i].ToPoint();
        p[i].x += offset.x;
        p[i].y += offset.y;
    }
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* previous = dc->SelectObject(&red);
    dc->MoveTo(p[0]);
    for (int i : {1, 2, 3, 0}) dc->LineTo(p[i]);
    // Integer halves keep each square centred: a handleWidth of 7 gives hw = 3, so the sides lie
    // at c.x - 3 and c.x + 3.
    const int hw = handles.handleWidth / 2, hh = handles.handleHeight / 2;
    for (const POINT& c : p) {
        dc->MoveTo(c.x - hw, c.y - hh);
        dc->LineTo(c.x + hw, c.y - hh);
        dc->LineTo(c.x + hw, c.y + hh);
        dc->LineTo(c.x - hw, c.y + hh);
        dc->LineTo(c.x - hw, c.y - hh);
    }
    dc->SelectObject(previous);
}

// Opposite handles share a cursor, and the box's rotation is subtracted so that the arrows turn
// with it. At an angle of 30, codes 0 and 2 ask for 105 degrees, 1 and 3 for 15, 5 and 7 for 60, 6
// and 8 for -30. Any other code gives the move cursor in mode 1 and otherwise 0, meaning no
// cursor.
UINT PathHandlesCursorId(const CPathHandles& handles, int mode, int code)
{
    switch (code) {
    case 0:
    case 2: return static_cast<UINT>(GetSizingCursorForAngle(135.0f - handles.angle));
    case 1:
    case 3: return static_cast<UINT>(GetSizingCursorForAngle(45.0f - handles.angle));
    case 5:
    case 7: return static_cast<UINT>(GetSizingCursorForAngle(90.0f - handles.angle));
    case 6:
    case 8: return static_cast<UINT>(GetSizingCursorForAngle(-handles.angle));
    case 4: return kRotationCursorResource;
    default: return mode == 1 ? IDC_SIZEALL : 0;
    }
}

// Returns 0 with the cursor untouched when there is none for this hit, so the caller can tell that
// it may set its own.
int SetPathHandlesCursor(const CPathHandles& handles, int mode, const PathHandleHit& hit)
{
    const UINT id = PathHandlesCursorId(handles, mode, hit.code);
    if (id == 0) return 0;
    if (id == kRotationCursorResource) {
        CWinApp* app = AfxGetApp();
        // The rotation cursor is the program's own resource and is loaded through the application
        // object; without one the system cross stands in. The other ids are system cursors, which
        // need a null instance.
        SetCursor(app ? app->LoadCursor(id) : LoadCursor(nullptr, IDC_CROSS));
    } else {
        SetCursor(LoadCursor(nullptr, id));
    }
    return 1;
}

// Each outline is put into a temporary path and drawn with drawHandles 0, so only the curve
// appears. Outlines without a node list are skipped.
void DrawShapeOutlines(const CShapeSet& shapes)
{
    for (int k = 0; k < shapes.GetOutlineCount(); ++k) {
        const CShapeOutline& outline = shapes.GetOutline(k);
        if (!outline.nodes) continue;
        CBezierPath path;
        path.SetClosed(outline.closed);
        path.SetNodes(*outline.nodes);
        // ModifyPoints: a closed outline is finished, so its closing segment is drawn.
        path.SetEditMode(PathEditMode::ModifyPoints);
        DrawPathOverlay(path, 0);
    }
}

// Only the nine positions go through viewMatrix and then offset; the squares are sized in pixels
// afterwards and so stay the same size at any zoom.
void DrawPathHandlesGL(const CPathHandles& handles, const CAffineMatrix& viewMatrix, const CFPoint& offset,
                       int sceneUnits)
{
    if (handles.box.Width() == 0.0f || handles.box.Height() == 0.0f) return;
    CFPoint points[9];
    handles.GetAllHandlePoints(points, sceneUnits);
    for (CFPoint& p : points) {
        CFPoint mapped;
        viewMatrix.MapPoint(p, mapped);
        p = mapped + offset;
    }
    // This selects the inverting blend function but does not enable blending, which the outline
    // strip needs already switched on to invert what lies below.
    GLSetColorAndBlend(0xffffffff, 1);
    if (handles.showOutline) {
        glBegin(GL_LINE_STRIP);
        for (int i : {1, 2, 3, 0, 1}) glVertex2f(points[i].x, points[i].y);
        glEnd();
    }
    for (const CFPoint& p : points) {
        const POINT c = p.ToPoint();
        GLFrameRect({c.x - handles.handleWidth / 2, c.y - handles.handleHeight / 2, c.x + handles.handleWidth / 2,
                     c.y + handles.handleHeight / 2},
                    0xffffffff, 1);
    }
}

// The drawing members of the path, the shape set and the transform box.

int CBezierPath::DrawOverlay(int drawHandles) const { return DrawPathOverlay(*this, drawHandles); }
// The :: is needed: inside the member, the plain name would find the member itself, which hides
// the free function.
void CBezierPath::DrawSelectedNodeHandles() const { ::DrawSelectedNodeHandles(*this); }
void CBezierPath::DrawCurrentNodeGL(int i) const { ::DrawCurrentNodeGL(*this, i); }
void CBezierPath::DrawOnDC(CDC* dc, const RECT* rect) const { DrawPathOnDC(*this, dc, rect); }
void CBezierPath::DrawCurrentNodeDC(CDC* dc, int i) const { ::DrawCurrentNodeDC(*this, dc, i); }
void CShapeSet::DrawOutlines() const { DrawShapeOutlines(*this); }

void CPathHandles::DrawGL(const CAffineMatrix& viewMatrix, const CFPoint& offset, int sceneUnits) const
{
    DrawPathHandlesGL(*this, viewMatrix, offset, sceneUnits);
}

void CPathHandles::DrawDC(CDC* dc, const POINT& offset) const
{
    DrawPathHandlesDC(*this, dc, offset);
}

int CPathHandles::SetCursorFor(int mode, const PathHandleHit& hit) const
{
    return SetPathHandlesCursor(*this, mode, hit);
}
