#include "geometry/PathDrawing.h"

#include "geometry/AffineMatrix.h"
#include "geometry/BezierPath.h"
#include "geometry/PathHandles.h"
#include "geometry/ShapeSet.h"
#include "shell/OverlayDraw.h"

#include <GL/gl.h>

#include <vector>

namespace {

POINT Trunc(const CFPoint& p)
{
    return p.ToPoint();
}

int SegmentsDrawn(const CBezierPath& path)
{
    const int n = path.GetCount();
    // While a closed path is being created (edit mode 0) its closing segment is not shown yet.
    return path.IsClosed() && path.GetEditMode() != 0 ? n : n - 1;
}

void DrawSegments(const CBezierPath& path)
{
    const int n = path.GetCount();
    const int m = SegmentsDrawn(path);
    for (int k = 0; k < m; ++k) {
        const CPathNode& a = path.GetNode(k);
        const CPathNode& b = path.GetNode((k + 1) % n);
        const POINT points[4] = {Trunc(a.point), Trunc(a.control2), Trunc(b.control1), Trunc(b.point)};
        GLDrawBezier(points, 4, PathLineColor, 0);
    }
}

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

} // namespace

int DrawPathOverlay(const CBezierPath& path, int drawHandles)
{
    const int n = path.GetCount();
    if (n == 0) return 0;
    if (path.GetEditMode() == 3) {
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
            if (circle.left != circle.right) {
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
        if (path.GetEditMode() != 0 && type != kPathArc && type != kPathMotion && type != kPathCollinearHandles)
            DrawSelectedNodeHandles(path);
        else if (path.GetCurrentNode() >= 0)
            DrawCurrentNodeGL(path, path.GetCurrentNode());
    }
    return 1;
}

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
        const bool pFree = !control2Drawn[static_cast<size_t>(p)];
        const bool qFree = !control1Drawn[static_cast<size_t>(q)];
        GLFrameRect(path.GetNodeRect(i, -1), SelectedPointColor, 0);
        if (pFree) GLFrameRect(Shrunk(path.GetNodeRect(p, 1)), SelectedPointColor, 0);
        GLFrameRect(Shrunk(path.GetNodeRect(i, 0)), SelectedPointColor, 0);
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
    DrawLines(lines);
}

void DrawCurrentNodeGL(const CBezierPath& path, int i)
{
    const int n = path.GetCount();
    if (i < 0 || i >= n) return;
    GLFrameRect(path.GetNodeRect(i, -1), SelectedPointColor, 0);
    if (path.GetType() == kPathArc) return;
    const int p = (i + n - 1) % n;
    const int q = (i + 1) % n;
    struct Shown {
        int owner, which;
    };
    std::vector<Shown> shown;
    if (!path.IsClosed() && i == 0)
        shown = {{i, 1}, {q, 0}};
    else if (!path.IsClosed() && i == n - 1)
        shown = {{i, 0}, {p, 1}};
    else
        shown = {{p, 1}, {i, 0}, {i, 1}, {q, 0}};
    std::vector<HandleLine> lines;
    for (const Shown& s : shown) {
        GLFrameRect(path.GetNodeRect(s.owner, s.which), SelectedPointColor, 0);
        lines.push_back({path.GetNodePoint(s.owner, s.which), path.GetNodePoint(s.owner, -1)});
    }
    DrawLines(lines);
}

void DrawShapeOutlines(const CShapeSet& shapes)
{
    for (int k = 0; k < shapes.GetOutlineCount(); ++k) {
        const CShapeOutline& outline = shapes.GetOutline(k);
        if (!outline.nodes) continue;
        CBezierPath path;
        path.SetClosed(outline.closed);
        path.SetNodes(*outline.nodes);
        // Edit mode 1: a closed outline is finished, so its closing segment is drawn.
        path.SetEditMode(1);
        DrawPathOverlay(path, 0);
    }
}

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
