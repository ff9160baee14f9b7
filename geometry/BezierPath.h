#pragma once

// The editable vector path: nodes joined by cubic Bezier segments, open or closed, with the preset
// shapes, the rules for moving nodes and handles, interpolation between two paths, flattening,
// the hit test of the editor and the tools, and the path record.
//
// Segment k runs from node k to node (k + 1) mod n; the last segment, back to node 0, belongs to
// the path only when it is closed. Handle index convention: which = -1 is the node's point, 0 its
// control1, 1 its control2.

#include "geometry/FPoint.h"
#include "geometry/FPointArray.h"
#include "geometry/PathEditMode.h"
#include "geometry/PathNode.h"
#include "geometry/SegmentInfo.h"
#include "platform/WinTypes.h"

#include <memory>

class CArchive;
class CDC;
class CAffineMatrix;
class CPathHandles;

// What HitTest found: a node, segment or handle-box datum, the handle, the parameter on a segment.
struct PathHitInfo {
    int index = 0;
    int which = -1;
    float t = 0.0f;
};

// HitTest results.
enum PathHitCode {
    kPathHitOutside = 10,
    kPathHitNode = 11,
    kPathHitHandle = 12,
    kPathHitSegment = 14,
    kPathHitNothing = 15,
};

// Path types: 0 to 9 the preset shapes of CreateShape (8 also the three-point arc).
enum PathType {
    kPathArc = 8,
    kPathFree = 10,
    kPathMotion = 11,
    kPathCollinearHandles = 12,
};

class CBezierPath {
public:
    CBezierPath();
    CBezierPath(const CBezierPath& other);
    CBezierPath& operator=(const CBezierPath& other);
    virtual ~CBezierPath();

    // Drawing over the canvas (OpenGL, current context) and on device contexts; see
    // geometry/PathDrawing.h.
    int DrawOverlay(int drawHandles) const;
    void DrawSelectedNodeHandles() const;
    void DrawCurrentNodeGL(int i) const;
    void DrawOnDC(CDC* dc, const RECT* rect) const;
    void DrawCurrentNodeDC(CDC* dc, int i) const;

    // The operations an editor may refine.
    virtual void MoveNode(int i, float x, float y);
    virtual void MoveControl(int i, int which, float x, float y);
    // Empties the path: offset (0, 0), bounds (0, 0, 0, 0), no current node. Type, closed flag,
    // edit mode and segment infos stay.
    virtual void Reset();

    // Copies everything but the handles box.
    CBezierPath& Assign(const CBezierPath& src);
    int Equals(const CBezierPath& other) const;

    int GetCount() const { return m_nodes.GetSize(); }
    int IsClosed() const { return m_closed; }
    void SetClosed(int closed) { m_closed = closed; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    PathEditMode GetEditMode() const { return m_editMode; }
    // Entering TotalModify fits the handles box to the hit rectangle.
    void SetEditMode(PathEditMode mode);
    int GetCurrentNode() const { return m_current; }
    POINT GetOffset() const { return m_offset; }
    RECT GetBounds() const { return m_bounds; }
    CPathHandles& GetHandles() { return *m_handles; }
    const CPathHandles& GetHandles() const { return *m_handles; }

    const CSegmentInfoArray& GetSegmentInfo() const { return m_segmentInfos; }
    void SetSegmentInfo(const CSegmentInfoArray& infos);

    // The nodes as stored (offset not applied), for drawing and reading.
    const CBezierNodeArray& GetNodeArray() const { return m_nodes; }
    const CPathNode& GetNode(int i) const { return m_nodes[i]; }
    // Replaces the nodes with copies of src; the current node stays when it is still a node.
    void SetNodes(const CBezierNodeArray& src);
    // Copies of the nodes with the offset subtracted.
    void GetNodes(CBezierNodeArray& dst) const;

    // Recomputes the integer bounds of all points and handles (kept as they are when empty).
    void UpdateBounds();
    // The bounds normalised and grown by 8.
    RECT GetHitRect() const;

    // Nodes and selection.
    void AddNode(float x, float y, const CFPoint* handles = nullptr);
    void InsertNodeOnSegment(int k, float t);
    int DeleteNode(int i);
    int CanDeleteSelected() const;
    void DeleteSelected();
    int CountSelected() const;
    int FirstSelected() const;
    void ClearSelection();
    // Shift or Ctrl held down keep the old selection.
    void SelectNode(int i);
    void SelectInRect(const RECT& r);
    int SetCurrentNode(int i);
    int GetActiveNode() const;

    // Handles.
    float GetHandleLength(int i, int which) const;
    int IsRetracted(int i) const;
    void SetSmooth(int i, int v) { m_nodes[i].smooth = v; }
    int IsSmooth(int i) const { return m_nodes[i].smooth; }
    void MakeCorner(int i);
    void MakeSmoothHandles(int i);
    void AlignOppositeControl(int i, int which);

    // Moving.
    void MoveSelectedNodes(int i, float x, float y);
    void OffsetBy(const POINT& d);
    void Transform(const CAffineMatrix& m);

    // Shapes, conversions and queries.
    void CreateShape(int type, const RECT* r, float size);
    // Interpolates between a and b into this path, which holds a copy of a. Only when the three
    // paths have one node count; otherwise nothing changes.
    void Tween(const CBezierPath& a, const CBezierPath& b, float t);
    // Appends the path as an open polyline.
    void Flatten(CFPointArray& out) const;
    // The control polygon: 3n - 2 points for an open path, 3n + 1 for a closed one.
    static std::unique_ptr<CFPoint[]> GetControlPolygon(const CBezierNodeArray& nodes, int closed, int& count);
    POINT GetNodePoint(int i, int which) const;
    RECT GetNodeRect(int i, int which) const;
    int HitTest(const POINT& p, PathHitInfo& info) const;

    // The path record: type, node count, nodes, offset, closed flag. A damaged record fails
    // through the archive's error and leaves the path as it was.
    void Serialize(CArchive& ar);

protected:
    CFPoint& Handle(int i, int which);
    const CFPoint& Handle(int i, int which) const;
    bool IsArcMoveValid() const;
    void MoveArcNode(int i, float x, float y);

    int m_type = kPathFree;
    CBezierNodeArray m_nodes;
    POINT m_offset{};
    int m_closed = 0;
    CSegmentInfoArray m_segmentInfos;
    RECT m_bounds{};
    int m_current = -1;
    PathEditMode m_editMode = PathEditMode::ModifyPoints;
    std::unique_ptr<CPathHandles> m_handles;
};

// De Casteljau at t: left covers 0..t, right t..1.
void SplitCubic(const CFPoint seg[4], CFPoint left[4], CFPoint right[4], float t);
// A parameter in [t0, t1] of a point of the piece seg near p (within 2 tol), or -1.
float NearestCubicParam(const CFPoint& p, const CFPoint seg[4], float tol, float t0, float t1);
// The first segment of the path that passes within reach of p strictly inside (0.001, 0.999).
int FindSegmentHit(const CBezierNodeArray& nodes, int closed, const CFPoint& p, CFPoint seg[4], int& k, float& t);
// The bounding square of the circle through three points, or an empty rectangle when the points
// are collinear or the radius is above 1000.
RECT CircleThroughPoints(const CFPoint& p0, const CFPoint& p1, const CFPoint& p2, float* radius = nullptr,
                         CFPoint* centre = nullptr);

// Appends an outline's node list as a polyline: each node's point followed by the inner points of
// the segment to the next node, then the last node's point. No segment runs back to the first
// node; callers treating the outline as closed join the ends with a straight edge. Fewer than two
// nodes append nothing.
void FlattenBezierNodes(const CBezierNodeArray& nodes, CFPointArray& out);
