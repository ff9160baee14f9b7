/*
 * Turns a lattice of control points into a mesh by splitting it recursively until the pieces are
 * flat enough. Build sets up four corner vertices and the border edges, wraps the lattice in one
 * Piece and hands it to SubdividePiece, which records a leaf, passes a curved 4 x 4 piece to the
 * inherited patch subdivision, or halves the piece and so recurses into both halves. The halves
 * point into m_pool, so the pool must live until the recursion ends. TriangulateLeaves has to wait
 * until all splitting is done.
 */
#include "formfx/FinePatchMesh.h"

#include "formfx/PatchTolerance.h"

#include <algorithm>
#include <cmath>

namespace {

// The largest distance of a line's points from the chord through its ends, at least `floor`.
// Ends closer than 0.0001 on both axes leave no chord: the middle point stands in for the end.
float LineDistance(const CFPoint* p, int count, int stride, float floor)
{
    const CFPoint a = p[0];
    CFPoint b = p[(count - 1) * stride];
    if (std::fabs(b.x - a.x) < 0.0001f && std::fabs(b.y - a.y) < 0.0001f) b = p[(count / 2) * stride];
    const CFPoint d = b - a;
    const float length = d.Length();
    float distance = floor;
    for (int k = 0; k < count; ++k) {
        const CFPoint q = p[k * stride] - a;
        const float dist = length > 0.0f ? std::fabs(d.x * q.y - d.y * q.x) / length : q.Length();
        distance = std::max(distance, dist);
    }
    return distance;
}

// Halving a line of k + 1 points at its middle knot; n = (k + 4) / 2 points go to the first half
// (ending at M), k - n + 4 to the second (starting at M).
void HalveLine(const CFPoint* p, int stride, int k, CFPoint* first, CFPoint* second, int outStride)
{
    const int n = (k + 4) / 2;
    // M comes out as (p[n-3] + 4 p[n-2] + p[n-1]) / 6, and p[n-2] itself is replaced by A and B.
    // For k = 5, n is 4: the first half gets p0, p1, A, M and the second M, B, p3, p4, p5.
    const CFPoint A = (p[(n - 3) * stride] + p[(n - 2) * stride] * 2.0f) / 3.0f;
    const CFPoint B = (p[(n - 2) * stride] * 2.0f + p[(n - 1) * stride]) / 3.0f;
    const CFPoint M = (A + B) / 2.0f;
    for (int i = 0; i <= n - 3; ++i) first[i * outStride] = p[i * stride];
    first[(n - 2) * outStride] = A;
    first[(n - 1) * outStride] = M;
    second[0] = M;
    second[outStride] = B;
    for (int i = n - 1; i <= k; ++i) second[(i - n + 3) * outStride] = p[i * stride];
}

} // namespace

bool CFinePatchMesh::Piece::IsFlat(float e)
{
    const int w = columns + 1, h = rows + 1;
    auto check = [&](std::pair<float, float>& cache, const CFPoint* line, int count, int stride) {
        // A distance handed down from the parent piece is enough to accept a line, but not to
        // reject it: a half may be flat where the whole was curved, so it is then measured anew.
        if (cache.first >= 0.0f && cache.first <= e) return true;
        // The tolerance serves as the floor, so a flat line is stored as exactly e and passes the
        // comparison below.
        if (cache.second < 0.0f) cache.first = cache.second = LineDistance(line, count, stride, e);
        return cache.second <= e;
    };
    for (int j = 0; j < h; ++j)
        if (!check(rowCache[static_cast<size_t>(j)], points + j * w, w, 1)) return false;
    for (int i = 0; i < w; ++i)
        if (!check(columnCache[static_cast<size_t>(i)], points + i, h, w)) return false;
    return true;
}

CPatchMesh::Patch CFinePatchMesh::Piece::ToPatch() const
{
    Patch patch;
    patch.edges = edges;
    MakePatchCorners(points, 4, patch);
    return patch;
}

CFPoint* CFinePatchMesh::TakePoints(size_t n)
{
    // The maximum with n lets a request larger than the usual block still fit into one block.
    const size_t block = std::max<size_t>(16 * static_cast<size_t>(m_H) * static_cast<size_t>(m_V), n);
    if (m_pool.empty() || m_poolUsed + n > m_pool.front().size()) {
        // Adding a block at the front of the deque leaves the older vectors in place, so points
        // handed out earlier stay valid. The unused rest of the previous block is given up.
        m_pool.emplace_front(block);
        m_poolUsed = 0;
    }
    CFPoint* taken = m_pool.front().data() + m_poolUsed;
    m_poolUsed += n;
    return taken;
}

int CFinePatchMesh::Build()
{
    ResetBuild();
    m_pool.clear();
    m_poolUsed = 0;
    // A cubic piece needs four points each way. With a smaller lattice or a point count that does
    // not match, the mesh stays as ResetBuild left it and the result is still 1.
    if (m_H < 4 || m_V < 4 || m_points.size() != static_cast<size_t>(m_H) * static_cast<size_t>(m_V)) return 1;
    const CFPoint* p = m_points.data();
    // The corners must be added in this order, because the edges below name them as vertices 0 to
    // 3.
    NewVertex(p[0], CFPoint(m_uMin, m_vMin));
    NewVertex(p[m_H - 1], CFPoint(m_uMax, m_vMin));
    NewVertex(p[(m_V - 1) * m_H], CFPoint(m_uMin, m_vMax));
    NewVertex(p[m_V * m_H - 1], CFPoint(m_uMax, m_vMax));
    AddEdge(0, 1); // top
    AddEdge(2, 3); // bottom
    AddEdge(0, 2); // left
    AddEdge(1, 3); // right

    Piece whole;
    // A cell lists its edges as top, left, bottom, right, while they were added as top, bottom,
    // left, right; hence 0, 2, 1, 3.
    whole.edges = {0, 2, 1, 3};
    whole.columns = m_H - 1;
    whole.rows = m_V - 1;
    whole.points = p;
    whole.rowCache.assign(static_cast<size_t>(m_V), {-1.0f, -1.0f});
    whole.columnCache.assign(static_cast<size_t>(m_H), {-1.0f, -1.0f});
    whole.uStart = m_uMin;
    whole.uEnd = m_uMax;
    whole.vStart = m_vMin;
    whole.vEnd = m_vMax;
    SubdividePiece(whole);
    TriangulateLeaves();
    m_pool.clear();
    return 1;
}

void CFinePatchMesh::SubdividePiece(Piece& piece)
{
    // Flatness is tested before size, so a large flat piece becomes one leaf without being cut
    // down to 4 x 4 first.
    if (piece.IsFlat(GetPatchEdgeTolerance())) {
        m_leaves.push_back(piece.edges);
        return;
    }
    if (piece.columns == 3 && piece.rows == 3) {
        SubdividePatch(piece.ToPatch(), 0);
        return;
    }
    // A direction already down to four points cannot be halved again, so the other one is taken.
    // Otherwise the directions alternate through splitAcrossU, which keeps pieces from growing
    // long and narrow in lattice terms.
    if (piece.columns == 3)
        HalveAcrossV(piece);
    else if (piece.rows == 3)
        HalveAcrossU(piece);
    else if (piece.splitAcrossU)
        HalveAcrossU(piece);
    else
        HalveAcrossV(piece);
}

void CFinePatchMesh::HalveAcrossU(Piece& piece)
{
    // k is at least 4 here, so both halves keep four or more points and have fewer than the
    // parent; this is what ends the recursion. For k = 4 both get 4 points, for k = 5 they get 4
    // and 5.
    const int k = piece.columns, n = (k + 4) / 2, h = piece.rows + 1;
    const int w1 = n, w2 = k - n + 4;
    CFPoint* first = TakePoints(static_cast<size_t>(w1 * h));
    CFPoint* second = TakePoints(static_cast<size_t>(w2 * h));
    for (int j = 0; j < h; ++j) HalveLine(piece.points + j * (k + 1), 1, k, first + j * w1, second + j * w2, 1);
    // The k + 1 points make k - 2 spans, of which n - 3 go to the first half. With k = 5 the cut
    // lies at one third of the texture range, not in its middle.
    const float split = piece.uStart + (piece.uEnd - piece.uStart) * static_cast<float>(n - 3) / static_cast<float>(k - 2);

    Piece a, b;
    a.columns = w1 - 1;
    b.columns = w2 - 1;
    a.rows = b.rows = piece.rows;
    a.points = first;
    b.points = second;
    a.splitAcrossU = b.splitAcrossU = 0;
    a.uStart = piece.uStart;
    a.uEnd = b.uStart = split;
    b.uEnd = piece.uEnd;
    a.vStart = b.vStart = piece.vStart;
    a.vEnd = b.vEnd = piece.vEnd;
    // The rows are cut, so the parent's distance is passed on as the known one and the computed
    // one is reset to -1.
    for (const auto& row : piece.rowCache) {
        a.rowCache.push_back({row.first, -1.0f});
        b.rowCache.push_back({row.first, -1.0f});
    }
    a.columnCache.assign(static_cast<size_t>(w1), {-1.0f, -1.0f});
    b.columnCache.assign(static_cast<size_t>(w2), {-1.0f, -1.0f});
    // Columns away from the cut are copied whole and keep their measurements. The two columns next
    // to the cut on each side hold new points and stay unmeasured.
    for (int i = 0; i <= n - 3; ++i) a.columnCache[static_cast<size_t>(i)] = piece.columnCache[static_cast<size_t>(i)];
    for (int i = 2; i < w2; ++i) b.columnCache[static_cast<size_t>(i)] = piece.columnCache[static_cast<size_t>(i + n - 3)];

    // The middle vertices lie at M of the first and the last row.
    const int32_t top = SplitEdgeAtVertex(piece.edges.top, first[w1 - 1], CFPoint(split, piece.vStart));
    const int32_t bottom = SplitEdgeAtVertex(piece.edges.bottom, first[(h - 1) * w1 + w1 - 1], CFPoint(split, piece.vEnd));
    const int32_t middle = AddEdge(top, bottom);
    const EdgeNode& t = m_edges[static_cast<size_t>(piece.edges.top)];
    const EdgeNode& bo = m_edges[static_cast<size_t>(piece.edges.bottom)];
    // Both halves name the same middle edge, so a later split of it on one side is recorded where
    // the other side looks too. The top and bottom halves can be read only after the splits above.
    a.edges = {t.firstHalf, piece.edges.left, bo.firstHalf, middle};
    b.edges = {t.secondHalf, middle, bo.secondHalf, piece.edges.right};
    SubdividePiece(a);
    SubdividePiece(b);
}

// The counterpart of HalveAcrossU with rows and columns exchanged: each column is cut, and the
// stride w steps from one row to the next in source and result alike.
void CFinePatchMesh::HalveAcrossV(Piece& piece)
{
    const int k = piece.rows, n = (k + 4) / 2, w = piece.columns + 1;
    const int h1 = n, h2 = k - n + 4;
    CFPoint* first = TakePoints(static_cast<size_t>(w * h1));
    CFPoint* second = TakePoints(static_cast<size_t>(w * h2));
    for (int i = 0; i < w; ++i) HalveLine(piece.points + i, w, k, first + i, second + i, w);
    const float split = piece.vStart + (piece.vEnd - piece.vStart) * static_cast<float>(n - 3) / static_cast<float>(k - 2);

    Piece a, b;
    a.rows = h1 - 1;
    b.rows = h2 - 1;
    a.columns = b.columns = piece.columns;
    a.points = first;
    b.points = second;
    a.splitAcrossU = b.splitAcrossU = 1;
    a.vStart = piece.vStart;
    a.vEnd = b.vStart = split;
    b.vEnd = piece.vEnd;
    a.uStart = b.uStart = piece.uStart;
    a.uEnd = b.uEnd = piece.uEnd;
    // Here the columns are cut and inherit the known distance, while uncut rows keep their full
    // cache entries below.
    for (const auto& column : piece.columnCache) {
        a.columnCache.push_back({column.first, -1.0f});
        b.columnCache.push_back({column.first, -1.0f});
    }
    a.rowCache.assign(static_cast<size_t>(h1), {-1.0f, -1.0f});
    b.rowCache.assign(static_cast<size_t>(h2), {-1.0f, -1.0f});
    for (int j = 0; j <= n - 3; ++j) a.rowCache[static_cast<size_t>(j)] = piece.rowCache[static_cast<size_t>(j)];
    for (int j = 2; j < h2; ++j) b.rowCache[static_cast<size_t>(j)] = piece.rowCache[static_cast<size_t>(j + n - 3)];

    // The last row of the first half holds M of each column; its two ends are the new vertices on
    // the left and right edges.
    const int32_t left = SplitEdgeAtVertex(piece.edges.left, first[(h1 - 1) * w], CFPoint(piece.uStart, split));
    const int32_t right = SplitEdgeAtVertex(piece.edges.right, first[(h1 - 1) * w + w - 1], CFPoint(piece.uEnd, split));
    const int32_t middle = AddEdge(left, right);
    const EdgeNode& l = m_edges[static_cast<size_t>(piece.edges.left)];
    const EdgeNode& r = m_edges[static_cast<size_t>(piece.edges.right)];
    a.edges = {piece.edges.top, l.firstHalf, middle, r.firstHalf};
    b.edges = {middle, l.secondHalf, piece.edges.bottom, r.secondHalf};
    SubdividePiece(a);
    SubdividePiece(b);
}
