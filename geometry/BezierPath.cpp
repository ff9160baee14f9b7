/*
 * Keeps an editable path of nodes, each with an incoming handle control1 and an outgoing handle
 * control2, and offers selection, dragging, ready-made shapes, hit testing and storage. Two
 * neighbouring nodes make one cubic segment, which SegmentOf gathers into four points for
 * splitting, flattening and hit searching. The type, the closed flag and the edit mode choose the
 * branch: an arc is defined by a circle through three nodes, other paths by their handles. Editing
 * methods change the nodes and then mostly call UpdateBounds, because HitTest rejects by those
 * bounds before it looks at any node.
 */
#include "geometry/BezierPath.h"

#include "geometry/AffineMatrix.h"
#include "geometry/CurveSampling.h"
#include "geometry/FileBuild.h"
#include "geometry/FloatToInt.h"
#include "geometry/FRect.h"
#include "geometry/GeometryRoutines.h"
#include "geometry/KeyState.h"
#include "geometry/PathHandles.h"
#include "platform/Archive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Recursion limit of the hit search: far beyond what float coordinates need, it only stops damaged
// input from recursing without end.
constexpr int kMaxDepth = 64;
// The arc's bisection halves the distance each round; float coordinates need far fewer rounds.
constexpr int kMaxArcRounds = 200;

float Distance(const CFPoint& a, const CFPoint& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

CFPoint Lerp(const CFPoint& a, const CFPoint& b, float t)
{
    return CFPoint((1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y);
}

// Rectangle edges are computed in 64 bits and brought back here, so coordinates near the 32-bit
// limits stick at the limit and do not wrap to the other side.
LONG ClampToLong(std::int64_t v)
{
    return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

RECT Inflated(const RECT& r, LONG d)
{
    return RECT{ClampToLong(std::int64_t(r.left) - d), ClampToLong(std::int64_t(r.top) - d),
                ClampToLong(std::int64_t(r.right) + d), ClampToLong(std::int64_t(r.bottom) + d)};
}

// Right and bottom are exclusive, so an empty or inverted rect contains no point.
bool InRect(const RECT& r, const POINT& p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The curve leaves node k along its control2 and enters the next node along that node's control1.
// The index wraps, so k = n - 1 is the closing segment, which callers with an open path must leave
// out. nodes must not be empty.
void SegmentOf(const CBezierNodeArray& nodes, int k, CFPoint seg[4])
{
    const int k1 = (k + 1) % nodes.GetSize();
    seg[0] = nodes[k].point;
    seg[1] = nodes[k].control2;
    seg[2] = nodes[k1].control1;
    seg[3] = nodes[k1].point;
}

// Looks for p near the start, middle and end of the piece, then halves the piece while p can still
// lie close to it. t0..t1 is the part of the whole curve that seg covers. The answer is the first
// parameter found within reach, not a true minimum, and -1 means no hit.
float NearestParam(const CFPoint& p, const CFPoint seg[4], float tol, float t0, float t1, int depth)
{
    if (depth >= kMaxDepth) return -1.0f;
    const float mid = (t0 + t1) / 2.0f;
    const float params[3] = {t0, mid, t1};
    // A piece cut off by SplitCubic runs from 0 to 1 by itself, while the result must be a
    // parameter of the whole curve, hence two lists: for the piece 0.5..1, local 0.5 stands for
    // 0.75.
    const float local[3] = {0.0f, 0.5f, 1.0f};
    int best = -1;
    float bestDist = 0.0f;
    for (int i = 0; i < 3; ++i) {
        CFPoint q;
        CubicPointAt(q, seg, local[i]);
        const float d = Distance(q, p);
        // The reach is twice tol, so the callers' tol of 4 accepts samples less than 8 units away;
        // among the three samples the closest wins.
        if (d < 2.0f * tol && (best < 0 || d < bestDist)) {
            best = i;
            bestDist = d;
        }
    }
    if (best >= 0) return params[best];

    // A cubic stays inside the bounding box of its four control points, so the box tells whether
    // more halving is worthwhile.
    CFRect box;
    GetPointsBoundRect(box, seg, 4);
    const float w = box.Width(), h = box.Height();
    if (w < 2.0f * tol && h < 2.0f * tol && box.Contains(p.x, p.y)) return mid;
    if (w < 2.0f * tol) {
        box.left -= tol - w;
        box.right += tol - w;
    }
    if (h < 2.0f * tol) {
        box.top -= tol - h;
        box.bottom += tol - h;
    }
    if (!box.Contains(p.x, p.y)) return -1.0f;

    CFPoint left[4], right[4];
    SplitCubic(seg, left, right, 0.5f);
    const float r = NearestParam(p, left, tol, t0, mid, depth + 1);
    // 0 is a valid parameter, so only negative values mean a miss. The first half is searched
    // first, and a hit there ends the search.
    if (r >= 0.0f) return r;
    return NearestParam(p, right, tol, mid, t1, depth + 1);
}

// A matrix that moves by (-cx, -cy), turns by angle degrees and moves back.
CAffineMatrix RotationAbout(float cx, float cy, float angle)
{
    CAffineMatrix m, r, back;
    m.SetTranslate(CFPoint(-cx, -cy));
    r.SetRotate(angle);
    back.SetTranslate(CFPoint(cx, cy));
    m.Multiply(r);
    m.Multiply(back);
    return m;
}

} // namespace

// ---- free functions on one segment ----

void SplitCubic(const CFPoint seg[4], CFPoint left[4], CFPoint right[4], float t)
{
    const CFPoint p01 = Lerp(seg[0], seg[1], t), p12 = Lerp(seg[1], seg[2], t), p23 = Lerp(seg[2], seg[3], t);
    const CFPoint p012 = Lerp(p01, p12, t), p123 = Lerp(p12, p23, t);
    const CFPoint p0123 = Lerp(p012, p123, t);
    // Both ends are saved and the other points computed before anything is written, so left or
    // right may be the same array as seg.
    const CFPoint p0 = seg[0], p3 = seg[3];
    left[0] = p0; left[1] = p01; left[2] = p012; left[3] = p0123;
    right[0] = p0123; right[1] = p123; right[2] = p23; right[3] = p3;
}

float NearestCubicParam(const CFPoint& p, const CFPoint seg[4], float tol, float t0, float t1)
{
    return NearestParam(p, seg, tol, t0, t1, 0);
}

// Finds the first segment under p for a change in its middle. On success seg, k and t describe the
// hit; on failure k is untouched, while seg and t may hold values from the last attempt.
int FindSegmentHit(const CBezierNodeArray& nodes, int closed, const CFPoint& p, CFPoint seg[4], int& k, float& t)
{
    const int n = nodes.GetSize();
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        SegmentOf(nodes, i, seg);
        t = NearestCubicParam(p, seg, 4.0f, 0.0f, 1.0f);
        // Hits at the very ends are passed over because they belong to the nodes there, and a
        // split at such a place would put a node on top of another.
        if (t > 0.001f && t < 0.999f) {
            k = i;
            return 1;
        }
    }
    return 0;
}

RECT CircleThroughPoints(const CFPoint& p0, const CFPoint& p1, const CFPoint& p2, float* radius, CFPoint* centre)
{
    // The perpendicular bisectors of p0-p1 and p1-p2 meet in the centre.
    const CFPoint m01((p0.x + p1.x) / 2.0f, (p0.y + p1.y) / 2.0f);
    const CFPoint m12((p1.x + p2.x) / 2.0f, (p1.y + p2.y) / 2.0f);
    // A second point on each bisector: the chord turned a quarter and added to its midpoint.
    const CFPoint n01(m01.x - (p1.y - p0.y), m01.y + (p1.x - p0.x));
    const CFPoint n12(m12.x - (p2.y - p1.y), m12.y + (p2.x - p1.x));
    CFPoint c;
    if (!IntersectLines(m01, n01, m12, n12, c)) return RECT{};
    const float r = Distance(c, p0);
    if (radius) *radius = r;
    if (centre) *centre = c;
    // Nearly straight triples give huge circles, which count as no circle here. radius and centre
    // have been filled in all the same.
    if (r > 1000.0f) return RECT{};
    const std::int64_t cx = SaturatingTrunc(c.x), cy = SaturatingTrunc(c.y), ir = SaturatingTrunc(r);
    return RECT{ClampToLong(cx - ir), ClampToLong(cy - ir), ClampToLong(cx + ir), ClampToLong(cy + ir)};
}

// ---- construction and state ----

CBezierPath::CBezierPath() : m_handles(std::make_unique<CPathHandles>()) {}

// Each path has its own handle object; Assign copies the path data and leaves m_handles alone.
CBezierPath::CBezierPath(const CBezierPath& other) : m_handles(std::make_unique<CPathHandles>())
{
    Assign(other);
}

CBezierPath& CBezierPath::operator=(const CBezierPath& other)
{
    return Assign(other);
}

CBezierPath::~CBezierPath() = default;

// Type, closed flag, edit mode and segment infos survive, which CreateShape relies on when it sets
// the type before calling this.
void CBezierPath::Reset()
{
    m_offset = POINT{};
    m_bounds = RECT{};
    m_current = -1;
    m_nodes.RemoveAll();
}

CBezierPath& CBezierPath::Assign(const CBezierPath& src)
{
    if (this == &src) return *this;
    m_bounds = src.m_bounds;
    m_nodes.Copy(src.m_nodes);
    m_current = src.m_current;
    m_editMode = src.m_editMode;
    m_offset = src.m_offset;
    m_type = src.m_type;
    m_closed = src.m_closed;
    m_segmentInfos.Copy(src.m_segmentInfos);
    return *this;
}

// The bounds are compared first as a cheap way out. Segment infos and the handle box take no part,
// while selection and current node do, so two paths of the same shape can still differ.
int CBezierPath::Equals(const CBezierPath& other) const
{
    if (m_bounds.left != other.m_bounds.left || m_bounds.top != other.m_bounds.top ||
        m_bounds.right != other.m_bounds.right || m_bounds.bottom != other.m_bounds.bottom)
        return 0;
    if (m_current != other.m_current || m_editMode != other.m_editMode || m_offset.x != other.m_offset.x ||
        m_offset.y != other.m_offset.y || m_type != other.m_type || m_closed != other.m_closed ||
        m_nodes.GetSize() != other.m_nodes.GetSize())
        return 0;
    for (int i = 0; i < m_nodes.GetSize(); ++i) {
        const CPathNode& a = m_nodes[i];
        const CPathNode& b = other.m_nodes[i];
        if (!a.point.Equals(b.point) || !a.control1.Equals(b.control1) || !a.control2.Equals(b.control2) ||
            a.smooth != b.smooth || a.selected != b.selected)
            return 0;
    }
    return 1;
}

void CBezierPath::SetEditMode(PathEditMode mode)
{
    // The box is taken from the path only on entering the mode; setting the same mode again leaves
    // the handles where they are.
    if (mode == PathEditMode::TotalModify && m_editMode != PathEditMode::TotalModify) {
        CFRect box;
        box.FromRect(GetHitRect());
        m_handles->SetBox(box);
    }
    m_editMode = mode;
}

void CBezierPath::SetSegmentInfo(const CSegmentInfoArray& infos)
{
    m_segmentInfos.Copy(infos);
}

// src must not be this path's own array, because Reset empties that before the copy. The nodes are
// taken as they come and the offset becomes zero.
void CBezierPath::SetNodes(const CBezierNodeArray& src)
{
    const int current = m_current;
    Reset();
    m_nodes.Copy(src);
    UpdateBounds();
    // Reset has cleared the current node, so the saved index returns only if it still names a
    // node; -1 passes the test and stays -1.
    if (current < m_nodes.GetSize()) m_current = current;
}

// Hands out a copy with the offset taken off: a node at (110, 60) under offset (100, 50) arrives
// as (10, 10). The path itself is unchanged.
void CBezierPath::GetNodes(CBezierNodeArray& dst) const
{
    dst.Copy(m_nodes);
    const CFPoint off(float(m_offset.x), float(m_offset.y));
    for (CPathNode& n : dst) {
        n.point -= off;
        n.control1 -= off;
        n.control2 -= off;
    }
}

void CBezierPath::UpdateBounds()
{
    const int n = m_nodes.GetSize();
    // Without nodes the previous bounds stay in place.
    if (n == 0) return;
    // A complete arc bulges beyond its nodes, so its bounds are those of the whole circle. If no
    // circle exists, the general case below applies.
    if (n == 3 && m_type == kPathArc) {
        const RECT r = CircleThroughPoints(m_nodes[0].point, m_nodes[1].point, m_nodes[2].point);
        if (r.left != r.right) {
            m_bounds = r;
            return;
        }
    }
    RECT b;
    b.left = b.right = SaturatingTrunc(m_nodes[0].point.x);
    b.top = b.bottom = SaturatingTrunc(m_nodes[0].point.y);
    auto widen = [&b](const CFPoint& p) {
        if (p.x < float(b.left)) b.left = SaturatingTrunc(p.x);
        if (p.x > float(b.right)) b.right = SaturatingTrunc(p.x);
        if (p.y < float(b.top)) b.top = SaturatingTrunc(p.y);
        if (p.y > float(b.bottom)) b.bottom = SaturatingTrunc(p.y);
    };
    // Including the handles is enough to cover the curve, which cannot leave the hull of its
    // control points, though the rect may be larger than the visible line.
    for (const CPathNode& node : m_nodes) {
        widen(node.point);
        widen(node.control1);
        widen(node.control2);
    }
    // The margin makes up for the fractions lost in whole-number edges: a point at x = 10.7 needs
    // more room than an edge at 10 gives.
    m_bounds = Inflated(b, 2);
}

// The edges are put in order first, since an inverted rect would contain nothing. The margin of 8
// leaves room for node squares, which reach 4 units beyond a node on the edge.
RECT CBezierPath::GetHitRect() const
{
    RECT r = m_bounds;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return Inflated(r, 8);
}

// ---- nodes and selection ----

void CBezierPath::AddNode(float x, float y, const CFPoint* handles)
{
    CPathNode node;
    node.point = CFPoint(x, y);
    // Without handles both controls sit on the node, which makes a segment between two such nodes
    // straight. Otherwise handles must point to two points, incoming first.
    node.control1 = handles ? handles[0] : node.point;
    node.control2 = handles ? handles[1] : node.point;
    m_nodes.Add(node);
    UpdateBounds();
}

// Splitting keeps the curve's shape: the neighbours' facing handles shorten and the new node takes
// the inner points. A straight segment from x = 0 to 8 with retracted handles, split at 0.5, gets
// a node at 4 with handles at 2 and 6. For the closing segment k1 is 0, so the new node becomes
// node 0 and the indices of the others rise by one.
void CBezierPath::InsertNodeOnSegment(int k, float t)
{
    const int n = m_nodes.GetSize();
    if (k < 0 || k >= n) return;
    const int k1 = (k + 1) % n;
    CFPoint seg[4], left[4], right[4];
    SegmentOf(m_nodes, k, seg);
    SplitCubic(seg, left, right, t);
    m_nodes[k].control2 = left[1];
    m_nodes[k1].control1 = right[2];
    CPathNode node;
    node.point = left[3];
    node.control1 = left[2];
    node.control2 = right[1];
    // The new point and handles lie inside the hull of the segment, which the bounds cover.
    m_nodes.InsertAt(k1, node);
}

// Has two ways of working: arcs and motion paths remove node i and return 0, or -1 for a bad
// index. Other paths ignore i and remove the selected nodes, after which no selected node is left
// and the result is -1.
int CBezierPath::DeleteNode(int i)
{
    if (m_type == kPathArc || m_type == kPathMotion) {
        if (i < 0 || i >= m_nodes.GetSize()) return -1;
        m_nodes.RemoveAt(i);
        const int n = m_nodes.GetSize();
        m_current = i;
        // The current node becomes the one that followed the removed node. When the last of 4
        // nodes goes, i = 3 and n = 3 give (3 + 2) % 3 = 2, the new last node.
        if (m_current >= n) m_current = n > 0 ? (m_current + n - 1) % n : -1;
        UpdateBounds();
        return 0;
    }
    DeleteSelected();
    return FirstSelected();
}

int CBezierPath::CanDeleteSelected() const
{
    if (m_type == kPathArc) return 0;
    if (m_type == kPathMotion) return 1;
    const int selected = CountSelected();
    const int remaining = m_nodes.GetSize() - selected;
    // What remains must still be a shape: three nodes when closed, two when open. A closed path of
    // four may lose one node but not two. DeleteSelected does not ask this itself, so callers have
    // to.
    return selected > 0 && remaining >= (m_closed ? 3 : 2) ? 1 : 0;
}

void CBezierPath::DeleteSelected()
{
    CBezierNodeArray kept;
    for (const CPathNode& n : m_nodes)
        if (!n.selected) kept.Add(n);
    m_nodes.Swap(kept);
    UpdateBounds();
}

int CBezierPath::CountSelected() const
{
    int count = 0;
    for (const CPathNode& n : m_nodes)
        if (n.selected) ++count;
    return count;
}

int CBezierPath::FirstSelected() const
{
    for (int i = 0; i < m_nodes.GetSize(); ++i)
        if (m_nodes[i].selected) return i;
    return -1;
}

void CBezierPath::ClearSelection()
{
    for (CPathNode& n : m_nodes) n.selected = 0;
}

// Shift or Control adds to the selection, otherwise it is replaced. An index outside the path then
// simply clears it.
void CBezierPath::SelectNode(int i)
{
    if (!IsPathKeyDown(kPathKeyShift) && !IsPathKeyDown(kPathKeyControl)) ClearSelection();
    if (i >= 0 && i < m_nodes.GetSize()) m_nodes[i].selected = 1;
}

// Only node points are tested, not handles. r must have its edges in order, or nothing matches.
void CBezierPath::SelectInRect(const RECT& r)
{
    if (!IsPathKeyDown(kPathKeyShift) && !IsPathKeyDown(kPathKeyControl)) ClearSelection();
    for (CPathNode& n : m_nodes) {
        const POINT p{SaturatingTrunc(n.point.x), SaturatingTrunc(n.point.y)};
        if (InRect(r, p)) n.selected = 1;
    }
}

// An index outside the path means no current node. The result is the node count, not the index.
int CBezierPath::SetCurrentNode(int i)
{
    const int n = m_nodes.GetSize();
    m_current = i >= 0 && i < n ? i : -1;
    return n;
}

// A selected node takes precedence over the current one; -1 when there is neither.
int CBezierPath::GetActiveNode() const
{
    const int first = FirstSelected();
    return first >= 0 ? first : m_current;
}

// ---- handles ----

CFPoint& CBezierPath::Handle(int i, int which)
{
    // A negative which means the node itself, 0 the incoming handle and any other value the
    // outgoing one. i is not checked.
    if (which < 0) return m_nodes[i].point;
    return which == 0 ? m_nodes[i].control1 : m_nodes[i].control2;
}

const CFPoint& CBezierPath::Handle(int i, int which) const
{
    if (which < 0) return m_nodes[i].point;
    return which == 0 ? m_nodes[i].control1 : m_nodes[i].control2;
}

float CBezierPath::GetHandleLength(int i, int which) const
{
    return Distance(Handle(i, which), m_nodes[i].point);
}

// HitTest uses this to pass over handles that lie on their node, so that the click reaches the
// node.
int CBezierPath::IsRetracted(int i) const
{
    return GetHandleLength(i, 0) <= 0.1f && GetHandleLength(i, 1) <= 0.1f ? 1 : 0;
}

void CBezierPath::MakeCorner(int i)
{
    m_nodes[i].control1 = m_nodes[i].point;
    m_nodes[i].control2 = m_nodes[i].point;
    UpdateBounds();
}

void CBezierPath::MakeSmoothHandles(int i)
{
    const int n = m_nodes.GetSize();
    if (n >= 2) {
        CPathNode& node = m_nodes[i];
        const CFPoint& prev = m_nodes[(i + n - 1) % n].point;
        // Neighbours are taken round the end even on an open path, so its first node uses the last
        // node as the previous one.
        const CFPoint& next = m_nodes[(i + 1) % n].point;
        const CFPoint d = prev - next;
        if (std::fabs(d.x) > 1e-6f || std::fabs(d.y) > 1e-6f) {
            // Handles of length 20 along the direction from the next node to the previous one.
            const float f = 20.0f / Distance(prev, next);
            // With the previous node at (0,0) and the next at (30,40) the distance is 50 and f is
            // 0.4, so control1 lies (-12, -16) from the node and control2 the same distance the
            // other way.
            node.control1 = node.point + d * f;
            node.control2 = node.point - d * f;
        } else {
            // No direction exists when both neighbours lie on the same spot, as they must in a
            // path of two nodes, where they are one node.
            node.control1.x = node.point.x + 20.0f;
            node.control2.x = node.point.x - 20.0f;
        }
    }
    UpdateBounds();
}

// Turns the other handle to point straight away from this one and keeps its length: around (0,0),
// a handle at (10,0) moves the other from (0,5) to (-5,0). If either handle is retracted there is
// no direction or length to use, and nothing moves.
void CBezierPath::AlignOppositeControl(int i, int which)
{
    CPathNode& node = m_nodes[i];
    const CFPoint& handle = which == 0 ? node.control1 : node.control2;
    CFPoint& other = which == 0 ? node.control2 : node.control1;
    const CFPoint o = other - node.point;
    const CFPoint c = handle - node.point;
    const float lo = o.Length(), lc = c.Length();
    if (lo > 1e-6f && lc > 1e-6f) other = node.point - c * (lo / lc);
    UpdateBounds();
}

// ---- moving ----

bool CBezierPath::IsArcMoveValid() const
{
    // Reads the first three nodes without a check, so callers must make sure they exist.
    const RECT r = CircleThroughPoints(m_nodes[0].point, m_nodes[1].point, m_nodes[2].point);
    return r.left != r.right;
}

void CBezierPath::MoveArcNode(int i, float x, float y)
{
    // An arc needs a circle through its three points: a move that would lose it stops where the
    // circle still exists, found by bisection to within 2 units.
    CFPoint& point = m_nodes[i].point;
    // point refers into m_nodes, so each trial value written to it is what IsArcMoveValid
    // measures. good holds the last position known to work, at first the starting one.
    CFPoint good = point;
    CFPoint target(x, y);
    point = target;
    if (IsArcMoveValid()) return;
    // The gap halves each round: from 64 units it takes six rounds to fall below 2.
    for (int round = 0; round < kMaxArcRounds && Distance(good, target) >= 2.0f; ++round) {
        const CFPoint m((good.x + target.x) / 2.0f, (good.y + target.y) / 2.0f);
        point = m;
        if (IsArcMoveValid())
            good = m;
        else
            target = m;
    }
    // The last trial may have failed, so the node is put back on the last good position.
    point = good;
}

void CBezierPath::MoveNode(int i, float x, float y)
{
    if (m_type == kPathArc && m_nodes.GetSize() >= 3) {
        MoveArcNode(i, x, y);
    } else {
        // Free paths, and arcs that do not have their three nodes yet.
        CPathNode& node = m_nodes[i];
        // Taken before the node moves, so both handles can follow by the same distance and keep
        // their shape around it.
        const CFPoint d = CFPoint(x, y) - node.point;
        node.point = CFPoint(x, y);
        node.control1 += d;
        node.control2 += d;
    }
    UpdateBounds();
}

void CBezierPath::MoveControl(int i, int which, float x, float y)
{
    CPathNode& node = m_nodes[i];
    const CFPoint p = node.point;
    CFPoint& h = which == 0 ? node.control1 : node.control2;
    CFPoint& o = which == 0 ? node.control2 : node.control1;
    const CFPoint target(x, y);
    // Here the other handle swings to the opposite side and keeps its length: with the node at
    // (0,0), a target of (3,4) gives v = (-0.6, -0.8), and a handle of length 10 goes to (-6, -8).
    if (m_type == kPathCollinearHandles) {
        CFPoint v = p - target;
        const float lv = v.Length();
        if (lv > 0.0001f) {
            v = v / lv;
            const float lo = (o - p).Length();
            if (lo > 0.0001f) o = p + v * lo;
        }
    } else if (node.smooth) {
        const CFPoint n = target - p;
        const CFPoint old = h - p;
        const float ln = n.Length(), lold = old.Length();
        // A vector of a unit or less gives no dependable angle, so both the old and the new handle
        // must be longer.
        if (ln > 1.0f && lold > 1.0f) {
            // The other handle turns about the node by the angle the moved handle turned.
            const float cosA = (old.x * n.x + old.y * n.y) / (lold * ln);
            // Cosine and sine come from the dot and cross product, without calling an angle
            // function. Turning the handle from (10,0) to (0,10) gives 0 and 1, and the other at
            // (-5,0) goes to (0,-5).
            const float sinA = (old.x * n.y - old.y * n.x) / (lold * ln);
            CFPoint w = o - p;
            if (std::fabs(w.x) < 1e-8f && std::fabs(w.y) < 1e-8f) w = CFPoint(-n.x, -n.y);
            o = p + CFPoint(w.x * cosA - w.y * sinA, w.x * sinA + w.y * cosA);
        } else {
            // A handle pulled onto its node has no direction left to follow.
            node.smooth = 0;
        }
    }
    // Written last because the turn above is measured from the handle's old position.
    h = target;
    UpdateBounds();
}

// Node i is the one being dragged and sets the distance for the whole selection, so i must be
// valid when several nodes are selected. With one or none selected, i moves alone, selected or
// not.
void CBezierPath::MoveSelectedNodes(int i, float x, float y)
{
    if (CountSelected() > 1) {
        const CFPoint d = CFPoint(x, y) - m_nodes[i].point;
        for (CPathNode& n : m_nodes) {
            if (!n.selected) continue;
            n.point += d;
            n.control1 += d;
            n.control2 += d;
        }
        UpdateBounds();
    } else if (i >= 0) {
        MoveNode(i, x, y);
    }
}

// Shifts the stored coordinates themselves; m_offset, which GetNodes subtracts, stays as it was.
void CBezierPath::OffsetBy(const POINT& d)
{
    const CFPoint f(float(d.x), float(d.y));
    for (CPathNode& n : m_nodes) {
        n.point += f;
        n.control1 += f;
        n.control2 += f;
    }
    UpdateBounds();
}

// Mapping the nodes and handles maps the curve too, since an affine map carries a Bezier curve
// along with its control points.
void CBezierPath::Transform(const CAffineMatrix& m)
{
    for (CPathNode& n : m_nodes) {
        n.point = m.MapPointValue(n.point);
        n.control1 = m.MapPointValue(n.control1);
        n.control2 = m.MapPointValue(n.control2);
    }
    UpdateBounds();
}

// ---- shapes ----

void CBezierPath::CreateShape(int type, const RECT* r, float size)
{
    if (!r) return;
    m_type = type;
    // An unknown type is still recorded, but the existing nodes stay.
    if (type < 0 || type > 9) return;

    Reset();
    const float L = float(r->left), T = float(r->top), R = float(r->right), B = float(r->bottom);
    const float s = size;
    auto add = [this](float x, float y) { AddNode(x, y, nullptr); };
    auto addH = [this](float x, float y, float x1, float y1, float x2, float y2) {
        const CFPoint h[2] = {CFPoint(x1, y1), CFPoint(x2, y2)};
        AddNode(x, y, h);
    };
    // The arrows turn about the centre by integer division, as the stored shapes always have.
    const float icx = float((std::int64_t(r->left) + r->right) / 2);
    const float icy = float((std::int64_t(r->top) + r->bottom) / 2);

    switch (type) {
    case 0:
        add(L, T); add(R, T); add(R, B); add(L, B);
        break;
    case 1:
        add(L, T); add(L, B); add(R, (T + B) / 2.0f);
        break;
    case 2:
    case 3: {
        const float cx = (L + R) / 2.0f, cy = (T + B) / 2.0f, h = B - T;
        // The arrow points left: its head fills the left half and the shaft takes the middle half
        // of the height, from y = 10 to 30 in a rect 40 high. Type 3 is the same outline turned by
        // 180 degrees.
        add(L, cy); add(cx, B); add(cx, T + 0.75f * h); add(R, T + 0.75f * h);
        add(R, T + 0.25f * h); add(cx, T + 0.25f * h); add(cx, T);
        Transform(RotationAbout(icx, icy, type == 3 ? 180.0f : 0.0f));
        break;
    }
    case 4:
    case 5: {
        const float cx = (L + R) / 2.0f, cy = (T + B) / 2.0f, w = R - L;
        // The arrow points up, with its head in the upper half and a shaft half as wide as the
        // rect; type 5 turns it to point down.
        add(cx, T); add(R, cy); add(L + 0.75f * w, cy); add(L + 0.75f * w, B);
        add(L + 0.25f * w, B); add(L + 0.25f * w, cy); add(L, cy);
        Transform(RotationAbout(icx, icy, type == 5 ? 180.0f : 0.0f));
        break;
    }
    case 6:
        // Each corner is a curve between two nodes lying s away from it, with handles reaching
        // halfway back to the corner. For a corner at (0,0) and s = 10 the nodes are (0,10) and
        // (10,0), the handles (0,5) and (5,0). Handles along the sides stay on their nodes, so the
        // sides are straight. s is not limited here: above half a side the corner nodes cross.
        addH(L + s, T, L + s / 2, T, L + s, T);
        addH(R - s, T, R - s, T, R - s / 2, T);
        addH(R, T + s, R, T + s / 2, R, T + s);
        addH(R, B - s, R, B - s, R, B - s / 2);
        addH(R - s, B, R - s / 2, B, R - s, B);
        addH(L + s, B, L + s, B, L + s / 2, B);
        addH(L, B - s, L, B - s / 2, L, B - s);
        addH(L, T + s, L, T + s, L, T + s / 2);
        break;
    case 7: {
        const float dx = R - L, dy = B - T;
        const float len = std::sqrt(dx * dx + dy * dy);
        const CFPoint u = len > 0.0f ? CFPoint(dx / len, dy / len) : CFPoint(0.0f, 0.0f);
        // v is the diagonal's normal with length s, so the strip is 2 * s wide. From (0,0) to
        // (30,40) with s = 5, v is (-4, 3) and the first two corners are (-4, 3) and (4, -3). An
        // empty diagonal puts the four corners on one point.
        const CFPoint v(-u.y * s, u.x * s);
        add(L + v.x, T + v.y); add(L - v.x, T - v.y); add(R - v.x, B - v.y); add(R + v.x, B + v.y);
        break;
    }
    case 8:
        add(icx, T); add(R, B); add(L, B);
        break;
    case 9: {
        const float rx = (R - L) / 2.0f, ry = (B - T) / 2.0f;
        // The handles run along the tangents at the four side midpoints and reach about 0.5417 of
        // the half axis, so rx = 100 gives hx of about 54.17.
        const float hx = rx * 0.5f + rx * 0.041666668f, hy = ry * 0.5f + ry * 0.041666668f;
        addH(L + rx, T, L + rx - hx, T, L + rx + hx, T);
        addH(R, T + ry, R, T + ry - hy, R, T + ry + hy);
        addH(L + rx, B, L + rx + hx, B, L + rx - hx, B);
        addH(L, T + ry, L, T + ry + hy, L, T + ry - hy);
        break;
    }
    default:
        break;
    }
    UpdateBounds();
}

void CBezierPath::Tween(const CBezierPath& a, const CBezierPath& b, float t)
{
    CBezierNodeArray na, nb;
    a.GetNodes(na);
    b.GetNodes(nb);
    const int n = m_nodes.GetSize();
    // Nodes are paired by index, so both paths and this one must have the same count, otherwise
    // nothing changes.
    if (na.GetSize() != nb.GetSize() || na.GetSize() != n) return;
    auto blend = [t](const CFPoint& pa, const CFPoint& pb) {
        // Equal points are returned as they are, because the weighted sum could differ from them
        // in the last bit and make a resting point tremble.
        if (pa.Equals(pb)) return pa;
        return CFPoint(pa.x * (1.0f - t) + pb.x * t, pa.y * (1.0f - t) + pb.y * t);
    };
    for (int k = 0; k < n; ++k) {
        m_nodes[k].point = blend(na[k].point, nb[k].point);
        m_nodes[k].control1 = blend(na[k].control1, nb[k].control1);
        m_nodes[k].control2 = blend(na[k].control2, nb[k].control2);
    }
}

void CBezierPath::Flatten(CFPointArray& out) const
{
    // A single node has no segment and FlattenBezierNodes would add nothing, so its point is added
    // here.
    if (m_nodes.GetSize() == 1) {
        out.Add(m_nodes[0].point);
        return;
    }
    FlattenBezierNodes(m_nodes, out);
}

void FlattenBezierNodes(const CBezierNodeArray& nodes, CFPointArray& out)
{
    const int n = nodes.GetSize();
    if (n < 2) return;
    // Runs over the open chain only: the closing segment from the last node to the first is not
    // included, whatever the path's closed flag. Each segment adds its own start, and the last
    // node follows once after the loop.
    for (int k = 0; k + 1 < n; ++k) {
        CFPoint seg[4];
        SegmentOf(nodes, k, seg);
        out.Add(seg[0]);
        AppendFlattenedSegment(seg, out);
    }
    out.Add(nodes[n - 1].point);
}

std::unique_ptr<CFPoint[]> CBezierPath::GetControlPolygon(const CBezierNodeArray& nodes, int closed, int& count)
{
    const int n = nodes.GetSize();
    if (n == 0) {
        count = 0;
        return nullptr;
    }
    // Each segment gives its start and two handles, and one end point closes the list: four nodes
    // make 13 points when closed and 10 when open. A closed list ends with its first point again.
    count = closed ? 3 * n + 1 : 3 * n - 2;
    std::unique_ptr<CFPoint[]> points(new CFPoint[count]);
    const int segments = closed ? n : n - 1;
    int j = 0;
    for (int k = 0; k < segments; ++k) {
        const int k1 = (k + 1) % n;
        points[j++] = nodes[k].point;
        points[j++] = nodes[k].control2;
        points[j++] = nodes[k1].control1;
    }
    points[j] = closed ? nodes[0].point : nodes[n - 1].point;
    return points;
}

POINT CBezierPath::GetNodePoint(int i, int which) const
{
    const CFPoint& p = Handle(i, which);
    return POINT{SaturatingTrunc(p.x), SaturatingTrunc(p.y)};
}

RECT CBezierPath::GetNodeRect(int i, int which) const
{
    const POINT p = GetNodePoint(i, which);
    // Node squares are a little larger than handle squares, 8 units across against 6. The 64-bit d
    // keeps the sums from overflowing.
    const std::int64_t d = which < 0 ? 4 : 3;
    return RECT{ClampToLong(p.x - d), ClampToLong(p.y - d), ClampToLong(p.x + d), ClampToLong(p.y + d)};
}

// Tests from the smallest target to the largest: handles, then nodes, then segments. The order
// matters because a handle often lies on its node and nodes lie on segments. info is only filled
// in as far as the returned code needs it.
int CBezierPath::HitTest(const POINT& p, PathHitInfo& info) const
{
    if (!InRect(GetHitRect(), p)) return kPathHitOutside;

    if (m_editMode == PathEditMode::TotalModify) {
        CAffineMatrix identity;
        PathHandleHit hit;
        const int code = m_handles->HitTest(identity, p, hit, 0);
        // In this mode index carries the code of the box handle, not a node number.
        info.index = hit.code;
        return code;
    }

    const int n = m_nodes.GetSize();
    auto handleHit = [&](int i, int which, bool skipRetracted) {
        if (i < 0 || i >= n) return false;
        // In ModifyPoints a node with both handles retracted leaves the click to the node itself;
        // where skipping is off, the handle on top wins and can be pulled out.
        if (skipRetracted && IsRetracted(i)) return false;
        if (!InRect(GetNodeRect(i, which), p)) return false;
        info.index = i;
        info.which = which;
        return true;
    };

    if (m_editMode != PathEditMode::Create && m_type != kPathArc && m_type != kPathMotion) {
        const bool skip = m_editMode == PathEditMode::ModifyPoints;
        // The loop below leaves out the last node's outgoing handle, so it is tested here, ahead
        // of the others.
        if (n > 0 && handleHit(n - 1, 1, skip)) return kPathHitHandle;
        for (int i = 0; i < n; ++i) {
            if (handleHit(i, 0, skip)) return kPathHitHandle;
            if (i < n - 1 && handleHit(i, 1, skip)) return kPathHitHandle;
        }
    } else if (m_current >= 0 && m_current < n && m_type != kPathArc) {
        // While creating, and on motion paths, only handles around the current node answer: its
        // own and those of its neighbours that face it. An open path has no neighbour beyond its
        // ends; with a single node, the index check in handleHit rejects node 1.
        const int c = m_current;
        const bool skip = m_editMode == PathEditMode::ModifyPoints && m_closed;
        bool hit;
        if (!m_closed && c == 0) {
            hit = handleHit(c, 1, skip) || handleHit(1, 0, skip);
        } else if (!m_closed && c == n - 1) {
            hit = handleHit(c, 0, skip) || handleHit(n - 2, 1, skip);
        } else {
            hit = handleHit((c + n - 1) % n, 1, skip) || handleHit((c + 1) % n, 0, skip) || handleHit(c, 0, skip) ||
                  handleHit(c, 1, skip);
        }
        if (hit) return kPathHitHandle;
    }

    for (int i = 0; i < n; ++i) {
        if (InRect(GetNodeRect(i, -1), p)) {
            info.index = i;
            info.which = -1;
            return kPathHitNode;
        }
    }

    const int segments = m_closed ? n : n - 1;
    const CFPoint fp(float(p.x), float(p.y));
    for (int k = 0; k < segments; ++k) {
        CFPoint seg[4];
        SegmentOf(m_nodes, k, seg);
        const float t = NearestCubicParam(fp, seg, 4.0f, 0.0f, 1.0f);
        // Unlike FindSegmentHit this accepts the ends of a segment too, since the nodes have
        // already been ruled out.
        if (t >= 0.0f) {
            info.index = k;
            info.t = t;
            return kPathHitSegment;
        }
    }
    return kPathHitNothing;
}

// ---- record ----

void CBezierPath::Serialize(CArchive& ar)
{
    // Current node, edit mode, bounds and segment infos are not stored. The field order here must
    // match the reading below.
    if (ar.IsStoring()) {
        ar << std::int32_t(m_type) << std::int32_t(m_nodes.GetSize());
        for (const CPathNode& n : m_nodes) WritePathNodeRecord(ar, n);
        ar << m_offset.x << m_offset.y << std::int32_t(m_closed);
        return;
    }
    const int build = GetFileBuild();
    std::int32_t type;
    ar >> type;
    // The size of a node record depends on the file's build, so the count is read together with
    // the size that applies.
    const std::size_t count = ar.ReadInt32Count(PathNodeRecordSize(build));
    CBezierNodeArray nodes;
    nodes.SetSize(int(count));
    for (CPathNode& n : nodes) ReadPathNodeRecord(ar, n, build);
    POINT offset;
    std::int32_t closed;
    ar >> offset.x >> offset.y >> closed;

    // The members change only after the whole record has been read, so an exception on the way
    // leaves the path as it was.
    m_type = type;
    m_nodes.Swap(nodes);
    m_offset = offset;
    m_closed = closed;
    // The current node is not part of the record; like SetNodes, keep it only while it is a node.
    if (m_current >= m_nodes.GetSize()) m_current = -1;
    UpdateBounds();
}
