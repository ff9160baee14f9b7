/*
 * Triangulates polygons or feature lines by a sweep over their vertices in order of rising y. A
 * build method sorts the vertices and makes the boundary edges; Sweep then joins each vertex to a
 * front, a linked chain of sides that is open to further triangles, or keeps it waiting until an
 * edge connects it. Fronts are joined along boundary edges, their ears are cut, and diagonals are
 * flipped towards larger angles. The lists of edges, diagonals, triangles and fronts are shared by
 * all these steps and refer to one another by index or pointer. Call a build method first, then
 * Sweep, then an output method.
 */
#include "geometry/Triangulator.h"

#include "geometry/DiagonalFlip.h"
#include "geometry/GeometryRoutines.h"
#include "geometry/Mesh2D.h"

#include <algorithm>
#include <cmath>

namespace {

// A crossing that is not at, or within a hair of, an end point of either segment.
bool ProperlyCrosses(const CFPoint& a, const CFPoint& b, const CFPoint& c, const CFPoint& d)
{
    float t = 0, u = 0;
    if (!IntersectSegments(a, b, c, d, t, u))
        return false;
    // Sides that share a vertex meet at 0 or 1, so the limits keep neighbours from blocking each
    // other.
    return t > 0.00001f && t < 0.999999f && u > 0.00001f && u < 0.999999f;
}

// The smaller value, or not a number when either is.
double MinOrNaN(double a, double b)
{
    // A bare comparison would lose a not-a-number in a, because it fails and returns b.
    if (std::isnan(a) || std::isnan(b))
        return NAN;
    return a < b ? a : b;
}

} // namespace

double AngleAt(const CFPoint& p, const CFPoint& q, const CFPoint& r)
{
    // The angle at p comes from the dot product over both lengths. For p (0, 0), q (1, 0) and r
    // (1, 1) that is 1 / 1.414, an angle of about 0.785 radians. A zero length gives 0 / 0, hence
    // not a number.
    const double ax = static_cast<double>(q.x) - p.x, ay = static_cast<double>(q.y) - p.y;
    const double bx = static_cast<double>(r.x) - p.x, by = static_cast<double>(r.y) - p.y;
    return std::acos((ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by)));
}

double MinTriangleAngle(const CFPoint& a, const CFPoint& b, const CFPoint& c)
{
    // Not a number for a triangle with a zero-length side; every comparison then fails.
    return MinOrNaN(MinOrNaN(AngleAt(a, b, c), AngleAt(b, a, c)), AngleAt(c, a, b));
}

CTriangulator::CTriangulator() = default;
CTriangulator::~CTriangulator() = default;

void CTriangulator::Reset()
{
    // The fronts hold raw pointers into the node pool, and diagonals and triangles point at each
    // other, so the lists are emptied together. No pointer from an earlier build may outlive this
    // call.
    m_current = 0;
    m_vertices.clear();
    m_activeEdges = 0;
    m_edges.clear();
    m_sources.clear();
    m_fronts.clear();
    m_vertexEdges.clear();
    m_diagonals.clear();
    m_triangles.clear();
    m_waiting.clear();
    m_nodePool.clear();
    m_buckets = CSegmentBuckets();
    m_counts = Counts{};
}

// The order of inserting each record in front of the first one whose y is strictly greater, so
// that points of equal y keep their order: a stable sort, unless a y is not a number, which no
// order can hold; then the insertions are made one by one.
void CTriangulator::SortByY(std::vector<VertexRecord>& list)
{
    const auto byY = [](const VertexRecord& a, const VertexRecord& b) { return a.point.y < b.point.y; };
    if (std::none_of(list.begin(), list.end(), [](const VertexRecord& r) { return std::isnan(r.point.y); })) {
        std::stable_sort(list.begin(), list.end(), byY);
        return;
    }
    std::vector<VertexRecord> sorted;
    sorted.reserve(list.size());
    for (const VertexRecord& record : list) {
        // A comparison with not-a-number fails, so such a record goes to the end and later ones
        // may pass behind it: heights NaN, 1, 0.5 end up as NaN, 0.5, 1.
        auto it = std::find_if(sorted.begin(), sorted.end(), [&](const VertexRecord& r) { return r.point.y > record.point.y; });
        sorted.insert(it, record);
    }
    list = std::move(sorted);
}

// Numbers the vertices in list order, keeps their sources (feature lines only), and makes
// the boundary edges from the record ids of their ends.
void CTriangulator::TakeVertices(const std::vector<VertexRecord>& sorted,
                                 const std::vector<std::pair<int32_t, int32_t>>& edgeIds, bool withSources)
{
    // Record ids run from 0 without gaps, so a plain vector can turn an id into the vertex's place
    // after sorting. Each id must be below the number of records.
    std::vector<int32_t> vertexOfId(sorted.size());
    m_vertices.resize(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        m_vertices[i] = sorted[i].point;
        vertexOfId[static_cast<size_t>(sorted[i].id)] = static_cast<int32_t>(i);
        if (withSources)
            m_sources.push_back(CLinePointRef{sorted[i].line, sorted[i].index});
    }
    m_vertexEdges.assign(sorted.size(), VertexEdges{});
    for (auto [s, e] : edgeIds) {
        BoundaryEdge edge;
        edge.start = vertexOfId[static_cast<size_t>(s)];
        edge.end = vertexOfId[static_cast<size_t>(e)];
        // The end with the smaller y, or the start when both are level, decides when the sweep
        // lets the edge in.
        edge.lower = m_vertices[static_cast<size_t>(edge.end)].y < m_vertices[static_cast<size_t>(edge.start)].y
                         ? edge.end
                         : edge.start;
        m_edges.push_back(edge);
    }
    // Polygons come from code that keeps them simple; feature lines are drawn by hand.
    if (withSources)
        DropCrossingEdges();
    // This has to follow the dropping of edges, because it stores edge indices at the vertices,
    // and those would point to the wrong edges if the list shrank later.
    SortEdges();
}

void CTriangulator::BuildFromPolygons(const CPolygonNodeList& polygons)
{
    Reset();
    std::vector<VertexRecord> list;
    std::vector<std::pair<int32_t, int32_t>> edgeIds; // by record id
    int32_t id = 0;
    for (size_t pi = 0; pi < polygons.size(); ++pi) {
        const CPolygonNode* polygon = polygons[pi].get();
        const int n = polygon ? polygon->GetCount() : 0;
        if (n == 0)
            continue;
        // For a first polygon of three points the records go in with ids 2, 0, 1 and the edges are
        // 2-0, 0-1 and 1-2. The insertion order matters only between points of equal y, where the
        // sort keeps it.
        const int32_t base = id;
        // The last point goes in first, then points 0 to n - 2; ids follow point indices.
        list.push_back({polygon->points[n - 1], static_cast<int32_t>(pi), n - 1, base + n - 1});
        for (int k = 0; k < n - 1; ++k)
            list.push_back({polygon->points[k], static_cast<int32_t>(pi), k, base + k});
        edgeIds.emplace_back(base + n - 1, base);
        for (int k = 0; k < n - 1; ++k)
            edgeIds.emplace_back(base + k, base + k + 1);
        id += n;
    }
    SortByY(list);
    TakeVertices(list, edgeIds, false);
}

void CTriangulator::Build(const CFeatureLineArray& lines)
{
    Reset();
    std::vector<VertexRecord> list;
    std::vector<std::pair<int32_t, int32_t>> edgeIds;
    int32_t id = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        const CFeatureLine* line = lines[li].get();
        const int n = line ? line->points.GetSize() : 0;
        // An empty line is skipped but still counts in li, so the stored line numbers match the
        // caller's array when Output looks points up again.
        if (n == 0)
            continue;
        for (int k = 0; k < n; ++k)
            list.push_back({line->points[k], static_cast<int32_t>(li), k, id + k});
        for (int k = 0; k + 1 < n; ++k)
            edgeIds.emplace_back(id + k, id + k + 1);
        // Four points make three edges in an open line and four in a closed one.
        if (line->closed)
            edgeIds.emplace_back(id + n - 1, id);
        id += n;
    }
    SortByY(list);
    TakeVertices(list, edgeIds, true);
}

void CTriangulator::SortEdges()
{
    // Not-a-number heights sort last, so that the order stays well defined.
    auto key = [&](const BoundaryEdge& e) {
        const float y = m_vertices[e.lower].y;
        return std::isnan(y) ? INFINITY : y;
    };
    // Sorting by the lower end lets Sweep treat the active edges as the first m_activeEdges of the
    // list and simply move that count forward.
    std::stable_sort(m_edges.begin(), m_edges.end(),
                     [&](const BoundaryEdge& a, const BoundaryEdge& b) { return key(a) < key(b); });
    for (size_t i = 0; i < m_edges.size(); ++i) {
        for (int32_t v : {m_edges[i].start, m_edges[i].end}) {
            VertexEdges& ve = m_vertexEdges[static_cast<size_t>(v)];
            // Two places are enough, since a vertex belongs to one point of one line or polygon
            // and at most two edges meet there.
            if (ve.a == -1)
                ve.a = static_cast<int32_t>(i);
            else
                ve.b = static_cast<int32_t>(i);
        }
    }
}

void CTriangulator::Ends(int8_t kind, int32_t edge, int32_t& a, int32_t& b) const
{
    if (kind == kSideBoundary) {
        a = m_edges[static_cast<size_t>(edge)].start;
        b = m_edges[static_cast<size_t>(edge)].end;
    } else {
        a = m_diagonals[static_cast<size_t>(edge)]->start;
        b = m_diagonals[static_cast<size_t>(edge)]->end;
    }
}

int32_t CTriangulator::CommonVertex(const CMeshTriangle& t, int slotA, int slotB) const
{
    return CommonSideVertex(t, slotA, slotB,
                            [this](int8_t kind, int32_t index, int32_t& a, int32_t& b) { Ends(kind, index, a, b); });
}

void CTriangulator::TriangleVertices(const CMeshTriangle& t, int32_t out[3]) const
{
    // Corner k lies between slots k and k + 1, the last one between slots 2 and 0. A corner that
    // is not found stays -1 for the caller to check.
    out[0] = CommonVertex(t, 0, 1);
    out[1] = CommonVertex(t, 1, 2);
    out[2] = CommonVertex(t, 2, 0);
}

int32_t CTriangulator::FindBoundaryEdge(int32_t va, int32_t vb) const
{
    const VertexEdges& a = m_vertexEdges[static_cast<size_t>(va)];
    const VertexEdges& b = m_vertexEdges[static_cast<size_t>(vb)];
    // Two vertices are joined when both list the same edge, whichever way it runs. The test
    // against -1 keeps two empty places from counting as a match.
    if (a.a != -1 && (a.a == b.a || a.a == b.b))
        return a.a;
    if (a.b != -1 && (a.b == b.a || a.b == b.b))
        return a.b;
    return -1;
}

int32_t CTriangulator::FindDirectedEdge(int32_t from, int32_t to) const
{
    // Direction counts here, unlike in FindBoundaryEdge: the edge must start at the first vertex.
    // This lets the merging steps add edges to a front without turning them round.
    const VertexEdges& ve = m_vertexEdges[static_cast<size_t>(from)];
    for (int32_t e : {ve.a, ve.b})
        if (e != -1 && m_edges[static_cast<size_t>(e)].start == from && m_edges[static_cast<size_t>(e)].end == to)
            return e;
    return -1;
}

bool CTriangulator::Blocks(const CFPoint& p, const CFPoint& q, int32_t e0, int32_t e1) const
{
    const CFPoint& c = m_vertices[static_cast<size_t>(e0)];
    const CFPoint& d = m_vertices[static_cast<size_t>(e1)];
    // Running along a segment counts as blocked too, since a pure crossing test would let a new
    // side lie on top of an existing one.
    return ProperlyCrosses(p, q, c, d) || CollinearOverlap(p, q, c, d) >= 0;
}

// Whether the segment between two vertices crosses or runs along a diagonal or an active
// boundary edge; with the height filter, edges lying wholly below minY are not looked at.
bool CTriangulator::SegmentBlocked(int32_t from, int32_t to, bool yFilter, float minY) const
{
    const CFPoint& p = m_vertices[static_cast<size_t>(from)];
    const CFPoint& q = m_vertices[static_cast<size_t>(to)];
    auto below = [&](int32_t a, int32_t b) {
        return yFilter && std::max(m_vertices[static_cast<size_t>(a)].y, m_vertices[static_cast<size_t>(b)].y) < minY;
    };
    auto blocks = [&](int32_t a, int32_t b) { return !below(a, b) && Blocks(p, q, a, b); };
    // Edges and diagonals share one id range in the buckets: ids below the edge count are edges,
    // the rest diagonals. With 10 edges, id 12 is diagonal 2.
    if (m_buckets.IsReady()) {
        const int32_t edges = static_cast<int32_t>(m_edges.size());
        return m_buckets.AnyNear(p, q, [&](int32_t id) {
            if (id < edges) return blocks(m_edges[static_cast<size_t>(id)].start, m_edges[static_cast<size_t>(id)].end);
            const CMeshDiagonal& d = *m_diagonals[static_cast<size_t>(id - edges)];
            return blocks(d.start, d.end);
        });
    }
    // Without buckets the same segments are gone through one by one. Both ways must look at the
    // same set, the active edges and all diagonals, or the result would depend on which one ran.
    for (const auto& d : m_diagonals)
        if (blocks(d->start, d->end))
            return true;
    for (int32_t i = 0; i < m_activeEdges; ++i)
        if (blocks(m_edges[static_cast<size_t>(i)].start, m_edges[static_cast<size_t>(i)].end))
            return true;
    return false;
}

bool CTriangulator::ResetBuckets()
{
    CFPoint low, high;
    if (!m_vertices.empty()) {
        low = high = m_vertices.front();
        for (const CFPoint& v : m_vertices) {
            low = CFPoint(std::min(low.x, v.x), std::min(low.y, v.y));
            high = CFPoint(std::max(high.x, v.x), std::max(high.y, v.y));
        }
    }
    // Two segments block each other only where they cross or come within the collinearity
    // tolerance (0.001); the margin is well above that and above float rounding.
    const float margin = 0.01f + 1e-4f * std::max(high.x - low.x, high.y - low.y);
    // Coordinates that are not finite have no place in a grid. The buckets are then left fresh and
    // the caller falls back on plain scans, as it does when the buckets refuse the size.
    bool finite = true;
    for (const CFPoint& v : m_vertices) finite = finite && std::isfinite(v.x) && std::isfinite(v.y);
    if (!finite || !m_buckets.Reset(low, high, static_cast<int>(m_vertices.size()), margin)) {
        m_buckets = CSegmentBuckets();
        return false;
    }
    return true;
}

void CTriangulator::StartBuckets()
{
    if (!ResetBuckets())
        return;
    // Right after a build no edge is active and there are no diagonals, so these loops add
    // nothing; Sweep adds edges as it activates them and NewDiagonal adds the diagonals.
    for (int32_t i = 0; i < m_activeEdges; ++i)
        AddToBuckets(i, m_edges[static_cast<size_t>(i)].start, m_edges[static_cast<size_t>(i)].end);
    for (size_t d = 0; d < m_diagonals.size(); ++d)
        AddToBuckets(DiagonalBucketId(static_cast<int32_t>(d)), m_diagonals[d]->start, m_diagonals[d]->end);
}

void CTriangulator::DropCrossingEdges()
{
    // The sweep needs edges that meet only at their ends: with a crossing pair, the fronts
    // lose track of the region between them and leave a hole in the cover.
    const bool ready = ResetBuckets();
    // An edge is tested only against those already kept, so of two crossing edges the earlier one
    // stays. The vertices of a dropped edge remain and still take part in the sweep.
    std::vector<BoundaryEdge> kept;
    kept.reserve(m_edges.size());
    for (const BoundaryEdge& e : m_edges) {
        const CFPoint& p = m_vertices[static_cast<size_t>(e.start)];
        const CFPoint& q = m_vertices[static_cast<size_t>(e.end)];
        const auto blocks = [&](int32_t id) {
            // In this method a bucket id is a position in kept, not in m_edges.
            const BoundaryEdge& k = kept[static_cast<size_t>(id)];
            return Blocks(p, q, k.start, k.end);
        };
        bool blocked = false;
        if (ready)
            blocked = m_buckets.AnyNear(p, q, blocks);
        else
            for (int32_t id = 0; id < static_cast<int32_t>(kept.size()) && !blocked; ++id)
                blocked = blocks(id);
        if (blocked)
            continue;
        if (ready)
            m_buckets.Insert(static_cast<int32_t>(kept.size()), p, q);
        kept.push_back(e);
    }
    m_edges = std::move(kept);
    // The ids stored so far follow the order before sorting, so the buckets are thrown away and
    // Sweep fills them anew.
    m_buckets = CSegmentBuckets();
}

void CTriangulator::AddToBuckets(int32_t id, int32_t a, int32_t b)
{
    m_buckets.Insert(id, m_vertices[static_cast<size_t>(a)], m_vertices[static_cast<size_t>(b)]);
}

void CTriangulator::RemoveFromBuckets(int32_t id, int32_t a, int32_t b)
{
    // The ends passed must be those the segment was inserted with, which is why FlipDiagonal calls
    // this before it changes them.
    m_buckets.Remove(id, m_vertices[static_cast<size_t>(a)], m_vertices[static_cast<size_t>(b)]);
}

CTriangulator::FrontNode* CTriangulator::NewNode(int8_t kind, int32_t edge)
{
    // The pool owns the nodes until Reset. A node taken out of a front is not freed, so pointers
    // to it stay valid during the sweep.
    m_nodePool.push_back(std::make_unique<FrontNode>());
    FrontNode* node = m_nodePool.back().get();
    node->kind = kind;
    node->edge = edge;
    return node;
}

CTriangulator::FrontNode* CTriangulator::Tail(FrontNode* head) const
{
    while (head && head->next)
        head = head->next;
    return head;
}

int32_t CTriangulator::HeadStart(size_t front) const
{
    int32_t a, b;
    Ends(m_fronts[front]->kind, m_fronts[front]->edge, a, b);
    return a;
}

int32_t CTriangulator::TailEnd(size_t front) const
{
    // Walks the whole chain, so the cost grows with its length. The front must hold at least one
    // node, as the result is used without a test.
    const FrontNode* tail = Tail(m_fronts[front]);
    int32_t a, b;
    Ends(tail->kind, tail->edge, a, b);
    return b;
}

CMeshTriangle* CTriangulator::NewTriangle()
{
    m_triangles.push_back(std::make_unique<CMeshTriangle>());
    return m_triangles.back().get();
}

int32_t CTriangulator::NewDiagonal(int32_t start, int32_t end, CMeshTriangle* first)
{
    auto d = std::make_unique<CMeshDiagonal>();
    d->start = start;
    d->end = end;
    // A new diagonal knows one triangle. The second is filled in when another triangle takes this
    // side from the front, so an empty second marks a side that is still open.
    d->first = first;
    m_diagonals.push_back(std::move(d));
    const int32_t index = static_cast<int32_t>(m_diagonals.size() - 1);
    // It goes into the buckets at once, so that the next visibility test already sees it.
    AddToBuckets(DiagonalBucketId(index), start, end);
    return index;
}

void CTriangulator::SetNewSide(CMeshTriangle& t, int slot, int32_t from, int32_t to)
{
    // Where a boundary edge already joins the two vertices it becomes the side, so no diagonal is
    // laid over it.
    const int32_t e = FindBoundaryEdge(from, to);
    if (e >= 0)
        t.SetSide(slot, kSideBoundary, e);
    else
        t.SetSide(slot, kSideDiagonal, NewDiagonal(from, to, &t));
}

void CTriangulator::TakeSide(CMeshTriangle& t, int slot, int8_t kind, int32_t edge)
{
    t.SetSide(slot, kind, edge);
    // The side comes from a front, where its diagonal has had one triangle so far; this one lies
    // on the other side of it.
    if (kind == kSideDiagonal)
        m_diagonals[static_cast<size_t>(edge)]->second = &t;
}

int CTriangulator::Sweep()
{
    const int32_t count = static_cast<int32_t>(m_vertices.size());
    // The buckets must be ready before the first vertex, since both the activation of edges and
    // the visibility tests use them.
    StartBuckets();
    for (m_current = 0; m_current < count; ++m_current) {
        const float y = m_vertices[static_cast<size_t>(m_current)].y;
        // Lets in each edge whose lower end is not above the current vertex. With lower ends at 0,
        // 0 and 2 and a vertex at 1, two edges are active. Written as a negation, the test also
        // lets edges through when a height is not a number.
        while (m_activeEdges < static_cast<int32_t>(m_edges.size()) &&
               !(m_vertices[static_cast<size_t>(m_edges[static_cast<size_t>(m_activeEdges)].lower)].y > y)) {
            const BoundaryEdge& e = m_edges[static_cast<size_t>(m_activeEdges)];
            AddToBuckets(m_activeEdges, e.start, e.end);
            ++m_activeEdges;
        }
        bool attached = false;
        // The first front with a visible side takes the vertex, and the search ends there, as
        // attaching may join fronts and shift their indices.
        for (size_t f = 0; f < m_fronts.size(); ++f) {
            if (FrontNode* node = FindVisibleEdge(m_fronts[f])) {
                AttachVertex(f, node);
                attached = true;
                break;
            }
        }
        if (!attached)
            AddWaiting();
    }

    // Gives a diagonal its second triangle where none was recorded, since FlipDiagonal passes over
    // a diagonal with only one.
    for (const auto& t : m_triangles)
        for (int slot = 0; slot < 3; ++slot) {
            if (t->kind[slot] != kSideDiagonal)
                continue;
            CMeshDiagonal& d = *m_diagonals[static_cast<size_t>(t->edge[slot])];
            if (d.first != t.get() && d.second == nullptr)
                d.second = t.get();
        }
    // A flip can make another worthwhile, so passes are repeated until one changes nothing. Each
    // flip must gain more than 0.0001 radians, which keeps a pair of triangles from flipping to
    // and fro.
    bool flipped = true;
    while (flipped) {
        flipped = false;
        for (int32_t d = 0; d < static_cast<int32_t>(m_diagonals.size()); ++d)
            flipped |= FlipDiagonal(d);
    }
    return 1;
}

CTriangulator::FrontNode* CTriangulator::FindVisibleEdge(FrontNode* node) const
{
    const int32_t v = m_current;
    for (; node; node = node->next) {
        int32_t a, b;
        Ends(node->kind, node->edge, a, b);
        // An edge wholly below the lowest of these three points cannot touch either new side, so
        // the height filter may skip it.
        const float minY = std::min({m_vertices[static_cast<size_t>(v)].y, m_vertices[static_cast<size_t>(a)].y,
                                     m_vertices[static_cast<size_t>(b)].y});
        // Both lines of sight must be free, since both become sides of the new triangle.
        if (!SegmentBlocked(v, a, true, minY) && !SegmentBlocked(v, b, true, minY))
            return node;
    }
    return nullptr;
}

void CTriangulator::AttachVertex(size_t front, FrontNode* node)
{
    const int32_t v = m_current;
    int32_t a, b;
    Ends(node->kind, node->edge, a, b);
    CMeshTriangle* t = NewTriangle();
    // The new triangle has its sides a-v and v-b in slots 0 and 1 and the old front side in slot
    // 2. The first two take the old side's place in the front.
    SetNewSide(*t, 0, a, v);
    SetNewSide(*t, 1, v, b);
    TakeSide(*t, 2, node->kind, node->edge);

    FrontNode* n0 = NewNode(t->kind[0], t->edge[0]);
    FrontNode* n1 = NewNode(t->kind[1], t->edge[1]);
    auto sharesVertex = [&](const FrontNode* x, const FrontNode* y) {
        int32_t x0, x1, y0, y1;
        Ends(x->kind, x->edge, x0, x1);
        Ends(y->kind, y->edge, y0, y1);
        return x0 == y0 || x0 == y1 || x1 == y0 || x1 == y1;
    };
    // A side may be stored against the direction of its chain. If the previous side is 1-2 and
    // this one is stored as 3-2, the first new side 3-v does not touch the previous one, so the
    // two change places and v-2 comes first.
    if ((node->prev && !sharesVertex(node->prev, n0)) || (node->next && !sharesVertex(node->next, n1))) {
        std::swap(n0->kind, n1->kind);
        std::swap(n0->edge, n1->edge);
    }
    n0->prev = node->prev;
    n0->next = n1;
    n1->prev = n0;
    n1->next = node->next;
    if (node->prev)
        node->prev->next = n0;
    else
        m_fronts[front] = n0;
    if (node->next)
        node->next->prev = n1;
    ++m_counts.attached;

    // The front nodes have their own copies of the sides by now, so flips that move sides between
    // triangles do not disturb the chain.
    FlipTriangleDiagonals(*t);
    // The new sides may have brought a front within one edge of a waiting vertex, and each vertex
    // taken in can make the next one reachable.
    while (MergeWaiting()) {
    }
    MergeChains();
    // Joining may have erased fronts, so the index can be past the end or name a different front
    // by now.
    if (front < m_fronts.size())
        FillChain(front);
    if (!m_fronts.empty())
        FillChain(m_fronts.size() - 1);
}

void CTriangulator::AddWaiting()
{
    const int32_t v = m_current;
    bool started = false;
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        // An edge between the new vertex and a waiting one is enough to start a front, even before
        // there is a triangle on it.
        const int32_t e = FindBoundaryEdge(v, *it);
        if (e < 0)
            continue;
        // The iterator is no longer valid after this, so the loop must be left by the break below.
        m_waiting.erase(it);
        m_fronts.push_back(NewNode(kSideBoundary, e));
        while (MergeWaiting()) {
        }
        MergeChains();
        FillChain(m_fronts.size() - 1);
        started = true;
        break;
    }
    // With no edge to a waiting vertex, this one waits itself, at the head of the list, so the
    // newest is tried first.
    if (!started)
        m_waiting.push_front(v);
    // This also runs when the vertex was just put on the list, because it may be the next point
    // along an existing front.
    while (MergeWaiting()) {
    }
    MergeChains();
}

bool CTriangulator::MergeWaiting()
{
    bool added = false;
    for (size_t f = 0; f < m_fronts.size(); ++f) {
        const int32_t a = HeadStart(f);
        for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
            // At the head an edge must run from the waiting vertex to the front's start, at the
            // tail from the front's end to the waiting vertex. This keeps the chain running in one
            // direction.
            const int32_t e = FindDirectedEdge(*it, a);
            if (e < 0)
                continue;
            FrontNode* node = NewNode(kSideBoundary, e);
            node->next = m_fronts[f];
            m_fronts[f]->prev = node;
            m_fronts[f] = node;
            m_waiting.erase(it);
            added = true;
            break;
        }
        // Each call adds at most one side to each end of a front, and the return value tells the
        // caller to try again.
        const int32_t b = TailEnd(f);
        for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
            const int32_t e = FindDirectedEdge(b, *it);
            if (e < 0)
                continue;
            FrontNode* tail = Tail(m_fronts[f]);
            FrontNode* node = NewNode(kSideBoundary, e);
            node->prev = tail;
            tail->next = node;
            m_waiting.erase(it);
            added = true;
            break;
        }
    }
    return added;
}

CTriangulator::FrontNode* CTriangulator::Chain(FrontNode* first, int32_t edge, FrontNode* second)
{
    // The edge must run from the end of the first chain to the start of the second; MergeChains
    // has checked this. The head of the first chain is the head of the result.
    FrontNode* link = NewNode(kSideBoundary, edge);
    FrontNode* tail = Tail(first);
    tail->next = link;
    link->prev = tail;
    link->next = second;
    second->prev = link;
    return first;
}

void CTriangulator::MergeChains()
{
    for (size_t i = 0; i < m_fronts.size(); ++i) {
        // First every later front that leads into this one, then every one that follows it.
        for (bool before : {true, false}) {
            bool joined = true;
            while (joined) {
                joined = false;
                for (size_t j = i + 1; j < m_fronts.size(); ++j) {
                    // If front i is 4-5, front j is 1-2 and an edge runs from 2 to 4, the result
                    // is 1-2, 2-4, 4-5.
                    const int32_t e = before ? FindDirectedEdge(TailEnd(j), HeadStart(i))
                                             : FindDirectedEdge(TailEnd(i), HeadStart(j));
                    if (e < 0)
                        continue;
                    // The joined chain stays in place i and j is erased. Its ends and the later
                    // indices have changed, so the search starts again from i + 1.
                    m_fronts[i] = before ? Chain(m_fronts[j], e, m_fronts[i]) : Chain(m_fronts[i], e, m_fronts[j]);
                    m_fronts.erase(m_fronts.begin() + static_cast<long>(j));
                    joined = true;
                    break;
                }
            }
        }
    }
}

void CTriangulator::FillChain(size_t front)
{
    while (front < m_fronts.size()) {
        bool cut = false;
        // After a cut the search goes back to the head, because the new side may form an ear with
        // the one before it. Each cut shortens the chain by one side, so the loop ends.
        for (FrontNode* node = m_fronts[front]; node; node = node->next)
            if (CutEar(front, node)) {
                cut = true;
                break;
            }
        if (!cut)
            break;
    }
}

bool CTriangulator::CutEar(size_t front, FrontNode* node)
{
    (void)front;
    FrontNode* succ = node->next;
    if (!succ)
        return false;
    int32_t p0, p1, s0, s1;
    Ends(node->kind, node->edge, p0, p1);
    Ends(succ->kind, succ->edge, s0, s1);
    // The shared vertex is looked for at both ends of each side, as a stored side may run either
    // way along the chain.
    int32_t S;
    if (p0 == s0 || p0 == s1)
        S = p0;
    else if (p1 == s0 || p1 == s1)
        S = p1;
    else
        return false;
    // In the chain 1-2, 2-3, 3-4 the first side gives S = 2, B = 1 and C = 3. After the cut the
    // chain is 1-3, 3-4.
    const int32_t B = p0 == S ? p1 : p0;
    const int32_t C = s0 == S ? s1 : s0;
    // A straight or backward turn has no room for a triangle on the open side of the front.
    if (IsNonPositiveTurn(m_vertices[static_cast<size_t>(S)], m_vertices[static_cast<size_t>(B)],
                          m_vertices[static_cast<size_t>(C)]))
        return false;
    // No height filter here: the closing side is tested against all active edges and diagonals.
    if (SegmentBlocked(B, C, false, 0.0f))
        return false;

    CMeshTriangle* t = NewTriangle();
    SetNewSide(*t, 0, B, C);
    TakeSide(*t, 1, succ->kind, succ->edge);
    TakeSide(*t, 2, node->kind, node->edge);

    // The node takes over the closing side and its successor leaves the chain. The side has to be
    // copied before the flips below, which may move it to another slot or triangle.
    node->kind = t->kind[0];
    node->edge = t->edge[0];
    node->next = succ->next;
    if (succ->next)
        succ->next->prev = node;
    ++m_counts.earsCut;

    FlipTriangleDiagonals(*t);
    return true;
}

void CTriangulator::FlipTriangleDiagonals(const CMeshTriangle& t)
{
    for (int slot = 0; slot < 3; ++slot)
        if (t.kind[slot] == kSideDiagonal)
            FlipDiagonal(t.edge[slot]);
}

bool CTriangulator::FlipDiagonal(int32_t index)
{
    CMeshDiagonal& d = *m_diagonals[static_cast<size_t>(index)];
    CMeshTriangle* t1 = d.first;
    CMeshTriangle* t2 = d.second;
    // A diagonal that is still on a front has one triangle and is left alone, so flips cannot pull
    // a side out from under a chain.
    if (!t1 || !t2)
        return false;
    const int s1 = t1->SlotOfDiagonal(index);
    const int s2 = t2->SlotOfDiagonal(index);
    if (s1 < 0 || s2 < 0)
        return false;
    // The far corner of each triangle is where its two sides other than the diagonal meet. V and A
    // become the ends of the new diagonal.
    const int32_t V = CommonVertex(*t1, (s1 + 1) % 3, (s1 + 2) % 3);
    const int32_t A = CommonVertex(*t2, (s2 + 1) % 3, (s2 + 2) % 3);
    if (V < 0 || A < 0)
        return false;

    int32_t q[4];
    TriangleVertices(*t2, q);
    q[3] = V;
    if (q[0] < 0 || q[1] < 0 || q[2] < 0)
        return false;
    // Each of the four points is tested against the triangle of the others; a point inside means
    // the quadrilateral is not convex and cannot take the other diagonal.
    for (int k = 0; k < 4; ++k)
        if (IsPointInTriangle(m_vertices[static_cast<size_t>(q[k])], m_vertices[static_cast<size_t>(q[(k + 1) % 4])],
                              m_vertices[static_cast<size_t>(q[(k + 2) % 4])],
                              m_vertices[static_cast<size_t>(q[(k + 3) % 4])]))
            return false;

    int32_t c1[3], c2[3];
    TriangleVertices(*t1, c1);
    TriangleVertices(*t2, c2);
    auto P = [&](int32_t v) -> const CFPoint& { return m_vertices[static_cast<size_t>(v)]; };
    const double oldAngle = MinOrNaN(MinTriangleAngle(P(c1[0]), P(c1[1]), P(c1[2])),
                                     MinTriangleAngle(P(c2[0]), P(c2[1]), P(c2[2])));
    // With the diagonal from (-3, 0) to (3, 0) and far corners (0, 1) and (0, -1), the smallest
    // angle rises from about 0.32 to 0.64 radians, so it flips. In a square both values are equal
    // and nothing changes.
    const double newAngle = MinOrNaN(MinTriangleAngle(P(d.start), P(A), P(V)), MinTriangleAngle(P(d.end), P(A), P(V)));
    // Comparisons with not-a-number fail, so degenerate triangles never flip.
    if (!(newAngle - oldAngle > 0.0001 && std::fabs(oldAngle) > 0.001 && std::fabs(newAngle) > 0.001))
        return false;

    // Has to come before the new ends are stored, as the buckets are told the old position of the
    // segment.
    RemoveFromBuckets(DiagonalBucketId(index), d.start, d.end);
    d.start = V;
    d.end = A;
    AddToBuckets(DiagonalBucketId(index), V, A);
    ExchangeFlipSides(*t1, *t2, index, m_diagonals,
                      [this](int8_t kind, int32_t edge, int32_t& a, int32_t& b) { Ends(kind, edge, a, b); });
    ++m_counts.flips;

    // The sides around the changed pair now belong to other triangles, so their diagonals are
    // tried again. The slots are read anew each time because nested flips may have changed them.
    for (int slot = 0; slot < 3; ++slot)
        for (CMeshTriangle* t : {t1, t2})
            if (t->kind[slot] == kSideDiagonal)
                FlipDiagonal(t->edge[slot]);
    return true;
}

void CTriangulator::Output(const CFeatureLineArray& positionLines, const CFeatureLineArray& textureLines,
                           CMesh2D* mesh, const RECT* rect, const float uRange[2], const float vRange[2],
                           std::vector<CLinePointRef>* map) const
{
    const size_t count = m_vertices.size();
    auto pointOf = [](const CFeatureLineArray& lines, const CLinePointRef& ref, const CFPoint& fallback) {
        // The fallback is the vertex as it was swept. It is used when the lines given here lack
        // the point, and throughout after a build from polygons, which records no sources.
        if (ref.line < 0 || static_cast<size_t>(ref.line) >= lines.size() || !lines[static_cast<size_t>(ref.line)])
            return fallback;
        const CFPointArray& points = lines[static_cast<size_t>(ref.line)]->points;
        return ref.point >= 0 && ref.point < points.GetSize() ? points[ref.point] : fallback;
    };
    if (mesh) {
        auto vertices = std::make_unique<CMeshVertex2D[]>(count);
        // The rectangle and both ranges are read only when there is a mesh to fill. Width and
        // height are divisors below and must not be zero.
        const float width = static_cast<float>(rect->right - rect->left);
        const float height = static_cast<float>(rect->bottom - rect->top);
        for (size_t i = 0; i < count; ++i) {
            const CLinePointRef ref = i < m_sources.size() ? m_sources[i] : CLinePointRef{-1, -1};
            const CFPoint p = pointOf(textureLines, ref, m_vertices[i]);
            // Positions and texture coordinates may come from different sets of lines, so a shape
            // can be moved while its picture stays tied to the other set.
            vertices[i].position = pointOf(positionLines, ref, m_vertices[i]);
            // With left 0, width 200 and a range from 0 to 0.5, a point at x = 50 gets u = 0.25 x
            // 0.5 = 0.125.
            vertices[i].uv.x = (p.x - static_cast<float>(rect->left)) / width * (uRange[1] - uRange[0]) + uRange[0];
            vertices[i].uv.y = (p.y - static_cast<float>(rect->top)) / height * (vRange[1] - vRange[0]) + vRange[0];
            vertices[i].tag = -1;
        }
        auto triangles = std::make_unique<uint32_t[]>(m_triangles.size() * 3);
        for (size_t t = 0; t < m_triangles.size(); ++t) {
            int32_t corners[3];
            TriangleVertices(*m_triangles[t], corners);
            // A corner is always found for the triangles the sweep makes; should one ever be
            // missing, vertex 0 keeps the index inside the mesh.
            for (int k = 0; k < 3; ++k)
                triangles[t * 3 + static_cast<size_t>(k)] = static_cast<uint32_t>(std::max(corners[k], 0));
        }
        mesh->SetData(std::move(vertices), static_cast<int>(count), std::move(triangles),
                      static_cast<int>(m_triangles.size()));
    }
    if (map) {
        map->assign(m_sources.begin(), m_sources.end());
        // Brings the map to one entry per vertex even when no sources were recorded.
        map->resize(count);
    }
}

void CTriangulator::OutputTriangles(CPolygonNodeList& out) const
{
    for (const auto& t : m_triangles) {
        int32_t corners[3];
        TriangleVertices(*t, corners);
        CFPoint points[3];
        for (int k = 0; k < 3; ++k)
            points[k] = corners[k] >= 0 ? m_vertices[static_cast<size_t>(corners[k])] : CFPoint{};
        // Triangles are added behind whatever the list already holds; the caller empties it if
        // needed.
        out.push_back(std::make_unique<CPolygonNode>(points, 3));
    }
}

void TriangulatePolygons(const CPolygonNodeList& polygons, CPolygonNodeList& out)
{
    // The triangulator lives for this one call, and the points are copied into the output
    // polygons, so nothing in the result refers back to it.
    CTriangulator triangulator;
    triangulator.BuildFromPolygons(polygons);
    triangulator.Sweep();
    triangulator.OutputTriangles(out);
}

void UpdateMeshPositions(const CFeatureLineArray& lines, CMesh2D* mesh, const std::vector<CLinePointRef>& map)
{
    if (!mesh)
        return;
    CMeshVertex2D* vertices = mesh->GetVertices();
    // Entry i of the map belongs to vertex i, the order in which Output fills both. If the lengths
    // differ, only the common part is moved.
    const int count = std::min(static_cast<int>(map.size()), mesh->GetVertexCount());
    for (int i = 0; i < count; ++i) {
        const CLinePointRef& ref = map[static_cast<size_t>(i)];
        // A vertex whose line or point no longer exists keeps its old position.
        if (ref.line < 0 || static_cast<size_t>(ref.line) >= lines.size() || !lines[static_cast<size_t>(ref.line)])
            continue;
        const CFPointArray& points = lines[static_cast<size_t>(ref.line)]->points;
        if (ref.point < 0 || ref.point >= points.GetSize())
            continue;
        // Only the position changes; triangles and texture coordinates stay, so moved lines need
        // no new triangulation.
        vertices[i].position = points[ref.point];
    }
}
