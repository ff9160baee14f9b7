/*
 * Turns a lattice of control points into a triangle mesh: Build converts it to joined cubic Bezier
 * patches, halves each patch until it counts as flat, and triangulates the leaves. A patch holds
 * corner values and four indexes into m_edges, a shared tree in which a halved edge points to its
 * halves. Neighbours halve the same node and so share its middle vertex, which keeps them joined.
 * Since a neighbour may split a leaf's side further, triangulation waits until subdivision has
 * ended.
 */
#include "formfx/PatchMesh.h"

#include "formfx/PatchTolerance.h"
#include "geometry/GeometryRoutines.h"
#include "geometry/SplineFit.h"
#include "geometry/TriMesh.h"

#include <algorithm>
#include <cmath>

CPatchMesh::CPatchMesh() = default;
CPatchMesh::~CPatchMesh() = default;

// References into m_edges do not survive a call, since the vector may move; the index does.
// Direction counts: Build and the split methods make edges run left to right or top to bottom, and
// the code that collects vertices relies on it.
int32_t CPatchMesh::AddEdge(int32_t firstVertex, int32_t secondVertex)
{
    EdgeNode node;
    node.first = firstVertex;
    node.second = secondVertex;
    m_edges.push_back(node);
    return static_cast<int32_t>(m_edges.size() - 1);
}

// The middle vertex becomes the second end of the first half and the first end of the second,
// where other methods read it back. m_edges is indexed anew each time because AddEdge may
// reallocate it.
int32_t CPatchMesh::SplitEdge(int32_t edge, int32_t middleVertex)
{
    const int32_t firstHalf = AddEdge(m_edges[static_cast<size_t>(edge)].first, middleVertex);
    const int32_t secondHalf = AddEdge(middleVertex, m_edges[static_cast<size_t>(edge)].second);
    m_edges[static_cast<size_t>(edge)].firstHalf = firstHalf;
    m_edges[static_cast<size_t>(edge)].secondHalf = secondHalf;
    return firstHalf;
}

// Appends the vertices strictly between the ends by walking first half, middle, second half. If
// edge 0-1 was halved at 5 and its first half at 6, this gives 6, 5, and the backward walk 5, 6.
// An unsplit edge adds nothing.
void CPatchMesh::CollectEdgeVertices(int32_t edge, std::vector<int32_t>& out) const
{
    const EdgeNode& node = m_edges[static_cast<size_t>(edge)];
    if (node.firstHalf < 0)
        return;
    CollectEdgeVertices(node.firstHalf, out);
    out.push_back(m_edges[static_cast<size_t>(node.firstHalf)].second);
    CollectEdgeVertices(node.secondHalf, out);
}

void CPatchMesh::CollectEdgeVerticesBackward(int32_t edge, std::vector<int32_t>& out) const
{
    const EdgeNode& node = m_edges[static_cast<size_t>(edge)];
    if (node.firstHalf < 0)
        return;
    CollectEdgeVerticesBackward(node.secondHalf, out);
    out.push_back(m_edges[static_cast<size_t>(node.secondHalf)].first);
    CollectEdgeVerticesBackward(node.firstHalf, out);
}

void CPatchMesh::SetTriangleArray(std::unique_ptr<uint32_t[]> triangles, int triangleCount)
{
    m_triangles = std::move(triangles);
    m_triangleCount = m_triangles ? triangleCount : 0;
}

namespace {

// One fan of the cell triangulation: for each listed vertex w, the diagonal {F, w}, the
// boundary edge {R, w} and a triangle on the previous diagonal; w becomes the running vertex.
// In the first half the previous diagonal's second triangle and the new diagonal's first are
// the new triangle, in the second half the other way round.
int32_t Fan(CTriMesh& mesh, int32_t fixed, int32_t running, const std::vector<int32_t>& list, int32_t& previous,
            bool edgeFirst, bool firstHalf)
{
    for (int32_t w : list) {
        CMeshDiagonal diagonal;
        diagonal.start = fixed;
        diagonal.end = w;
        const int32_t d = mesh.AddNode(diagonal);
        const int32_t e = mesh.AddEdge({running, w});
        CMeshTriangle face;
        face.SetSide(0, kSideDiagonal, previous);
        face.SetSide(edgeFirst ? 1 : 2, kSideBoundary, e);
        face.SetSide(edgeFirst ? 2 : 1, kSideDiagonal, d);
        CMeshTriangle* added = mesh.AddFace(face);
        if (firstHalf) {
            mesh.Diagonal(previous).second = added;
            mesh.Diagonal(d).first = added;
        } else {
            mesh.Diagonal(previous).first = added;
            mesh.Diagonal(d).second = added;
        }
        previous = d;
        running = w;
    }
    return running;
}

// The face that closes one half at its far corner: edges from the corner to the two running
// vertices, and the last diagonal, whose second (first half) or first (second half) face it is.
void CloseHalf(CTriMesh& mesh, int32_t corner, int32_t first, int32_t second, int32_t previous, bool firstHalf)
{
    CMeshTriangle face;
    face.SetSide(0, kSideBoundary, mesh.AddEdge({corner, first}));
    face.SetSide(1, kSideBoundary, mesh.AddEdge({corner, second}));
    face.SetSide(2, kSideDiagonal, previous);
    CMeshTriangle* added = mesh.AddFace(face);
    (firstHalf ? mesh.Diagonal(previous).second : mesh.Diagonal(previous).first) = added;
}

} // namespace

// The diagonal P-Q cuts the leaf in two. In each half a fan from P takes in the vertices of one
// side, a second fan, from the vertex where the first ended, those of the other side, and a last
// face fills the corner. That makes one triangle per side vertex plus two, the number
// TriangulateLeaves reserves.
void CPatchMesh::BuildCellMesh(const Cell& cell, CTriMesh& mesh) const
{
    const EdgeNode& s1 = m_edges[static_cast<size_t>(cell.top)];
    const EdgeNode& s3 = m_edges[static_cast<size_t>(cell.bottom)];
    const EdgeNode& s4 = m_edges[static_cast<size_t>(cell.right)];
    // P is the top left corner, X the top right, Y the bottom left, Q the bottom right; Q4 is the
    // same vertex as Q, reached through the right side.
    const int32_t P = s1.first;
    const int32_t X = s1.second;
    const int32_t Y = s3.first;
    const int32_t Q = s3.second;
    const int32_t Q4 = s4.second;

    mesh.SetVertices(m_vertices.get());
    std::vector<int32_t> list;

    // First half: corners P, X, Q.
    CMeshDiagonal pq;
    pq.start = P;
    pq.end = Q;
    const int32_t diagonalPQ = mesh.AddNode(pq);
    int32_t previous = diagonalPQ;
    // Backward, the right side runs from Q up to X, so successive triangles touch. With one vertex
    // r there and none on top, the faces are P-Q-r and X-r-P.
    CollectEdgeVerticesBackward(cell.right, list);
    const int32_t A = Fan(mesh, P, Q, list, previous, true, true);
    list.clear();
    CollectEdgeVertices(cell.top, list);
    const int32_t B = Fan(mesh, A, P, list, previous, false, true);
    CloseHalf(mesh, X, A, B, previous, true);

    // Second half: corners P, Y, Q, again from the diagonal P-Q.
    previous = diagonalPQ;
    list.clear();
    CollectEdgeVerticesBackward(cell.bottom, list);
    // This half lies on the other side of P-Q, so its first face fills the slot of that diagonal
    // that the first half left open.
    const int32_t C = Fan(mesh, P, Q4, list, previous, false, false);
    list.clear();
    CollectEdgeVertices(cell.left, list);
    const int32_t D = Fan(mesh, C, P, list, previous, true, false);
    CloseHalf(mesh, Y, D, C, previous, false);
}

void CPatchMesh::TriangulateCell(const Cell& cell, uint32_t*& cursor)
{
    CTriMesh mesh;
    BuildCellMesh(cell, mesh);
    cursor += 3 * mesh.ImproveAndWrite(cursor);
}

// Building the mesh.

namespace {

// Halvings of one patch beyond this are not followed: only points that are not numbers or are
// infinite (a damaged lattice) get there, and they would never turn flat.
constexpr int kMaxSplitDepth = 24;

float MaxAbs(const CFPoint& p)
{
    return std::max(std::fabs(p.x), std::fabs(p.y));
}

// The clamped uniform knots of n control points: 0 0 0 0 1 2 ... n-3 n-3 n-3 n-3.
std::vector<float> DefaultKnots(int n)
{
    // Five points give 0 0 0 0 1 2 2 2 2; the repeated ends make the curve start and stop on its
    // outer points.
    std::vector<float> t(static_cast<size_t>(n) + 4);
    for (int j = 0; j < n + 4; ++j) t[static_cast<size_t>(j)] = j <= 3 ? 0.0f : static_cast<float>(std::min(j, n) - 3);
    return t;
}

// One line of a cubic B-spline in piecewise Bezier form: every interior knot raised to
// multiplicity 3 (the curve decomposition of Piegl and Tiller, one pass over the knots), the
// pieces joined at their shared ends. Spans of zero length give no piece.
std::vector<CFPoint> LineToBezier(const std::vector<CFPoint>& P, const std::vector<float>& U)
{
    constexpr int p = 3;
    const int n = static_cast<int>(P.size()) - 1;
    if (n < p || static_cast<int>(U.size()) != n + p + 2) return P;
    const int m = n + p + 1;
    std::vector<CFPoint> out;
    out.reserve(static_cast<size_t>(3 * (n - p + 1) + 1));
    // Q is the current piece, next collects the one after it. Five points with knots 0 0 0 0 1 2 2
    // 2 2 give two pieces and seven points, the fourth belonging to both.
    CFPoint Q[p + 1], next[p + 1];
    for (int i = 0; i <= p; ++i) Q[i] = P[static_cast<size_t>(i)];
    int a = p, b = p + 1;
    float alphas[p];
    while (b < m) {
        const int i0 = b;
        while (b < m && U[static_cast<size_t>(b + 1)] == U[static_cast<size_t>(b)]) ++b;
        const int mult = b - i0 + 1;
        // A knot occurring fewer than three times is inserted r more times. In the five-point
        // example the knot 1 occurs once, so r is 2 and both ratios are 1 / 2.
        if (mult < p) {
            const float numer = U[static_cast<size_t>(b)] - U[static_cast<size_t>(a)];
            for (int j = p; j > mult; --j)
                alphas[j - mult - 1] = numer / (U[static_cast<size_t>(a + j)] - U[static_cast<size_t>(a)]);
            const int r = p - mult;
            for (int j = 1; j <= r; ++j) {
                const int save = r - j, s = mult + j;
                // Downward, because Q[k - 1] must still hold the value of the round before.
                for (int k = p; k >= s; --k) {
                    const float alpha = alphas[k - s];
                    Q[k] = Q[k] * alpha + Q[k - 1] * (1.0f - alpha);
                }
                if (b < m) next[save] = Q[p];
            }
        }
        // A span of zero length (the knots at a and b equal) adds no piece.
        if (U[static_cast<size_t>(b)] > U[static_cast<size_t>(a)] || out.empty()) {
            // Later pieces skip the point they share with the one before. The first is written
            // even at zero length, so at least four points come back.
            for (int k = out.empty() ? 0 : 1; k <= p; ++k) out.push_back(Q[k]);
        }
        if (b < m) {
            for (int k = std::max(0, p - mult); k <= p; ++k) next[k] = P[static_cast<size_t>(b - p + k)];
            for (int k = 0; k <= p; ++k) Q[k] = next[k];
            a = b;
            ++b;
        }
    }
    return out;
}

// Bezier degree elevation of every row and then every column of a w x h net to 4 points.
std::vector<CFPoint> ElevateToCubic(const std::vector<CFPoint>& in, int w, int h)
{
    // Each round adds one point without changing the curve: 0 and 3 become 0, 1.5, 3 and then 0,
    // 1, 2, 3.
    auto elevate = [](const std::vector<CFPoint>& line) {
        std::vector<CFPoint> out = line;
        while (out.size() < 4) {
            std::vector<CFPoint> up;
            const size_t d = out.size(); // degree + 1
            up.push_back(out.front());
            for (size_t i = 1; i < d; ++i) {
                const float a = static_cast<float>(i) / static_cast<float>(d);
                up.push_back(out[i - 1] * a + out[i] * (1.0f - a));
            }
            up.push_back(out.back());
            out = std::move(up);
        }
        return out;
    };
    std::vector<CFPoint> rows(static_cast<size_t>(4 * h));
    for (int j = 0; j < h; ++j) {
        const std::vector<CFPoint> line(in.begin() + j * w, in.begin() + (j + 1) * w);
        const std::vector<CFPoint> up = elevate(line);
        std::copy(up.begin(), up.end(), rows.begin() + 4 * j);
    }
    std::vector<CFPoint> net(16);
    for (int i = 0; i < 4; ++i) {
        std::vector<CFPoint> line;
        for (int j = 0; j < h; ++j) line.push_back(rows[static_cast<size_t>(4 * j + i)]);
        const std::vector<CFPoint> up = elevate(line);
        for (int j = 0; j < 4; ++j) net[static_cast<size_t>(4 * j + i)] = up[static_cast<size_t>(j)];
    }
    return net;
}

// The corner values of one edge curve halved: (A0, A1) with partners (B0, B1) into the first
// half (A0, M; B0 / 4, m) and the second (M, A1; m, B1 / 4).
struct Halves {
    CFPoint M, m;
};
// A0 and A1 are a cubic's end values, B0 and B1 half its second derivatives there. That derivative
// is linear, so its middle value is the mean, and halving the parameter range divides it by 4,
// hence the 8. Ends 0 and 8 with B0 = B1 = 8 give m = 2 and M = 4 - 2 = 2.
Halves HalveCurve(const CFPoint& A0, const CFPoint& A1, const CFPoint& B0, const CFPoint& B1)
{
    const CFPoint m = (B0 + B1) / 8.0f;
    return {(A0 + A1) / 2.0f - m, m};
}

} // namespace

// Reduces 4 x 4 control points to four corners: the position, half the second derivatives along u
// and v (Su, Sv), and Suv, the same step applied both ways. Splitting and the flatness test need
// no other shape data. stride is the row length of the whole net, of which the patch is a part.
void MakePatchCorners(const CFPoint* net, int stride, CPatchMesh::Patch& patch)
{
    auto N = [&](int r, int c) { return net[r * stride + c]; };
    // Su of row r at the left (c0 = 0) or the right end (c0 = 1: points 1, 2, 3).
    auto su = [&](int r, int c0) { return (N(r, c0) - N(r, c0 + 1) * 2.0f + N(r, c0 + 2)) * 3.0f; };
    auto sv = [&](int r0, int c) { return (N(r0, c) - N(r0 + 1, c) * 2.0f + N(r0 + 2, c)) * 3.0f; };
    auto suv = [&](int r0, int c0) { return (su(r0, c0) - su(r0 + 1, c0) * 2.0f + su(r0 + 2, c0)) * 3.0f; };
    patch.TL = {N(0, 0), su(0, 0), sv(0, 0), suv(0, 0)};
    patch.TR = {N(0, 3), su(0, 1), sv(0, 3), suv(0, 1)};
    patch.BL = {N(3, 0), su(3, 0), sv(1, 0), suv(1, 0)};
    patch.BR = {N(3, 3), su(3, 1), sv(1, 3), suv(1, 1)};
}

void CPatchMesh::SetLattice(const CFPoint* points, int32_t H, int32_t V)
{
    m_H = std::max(H, 0);
    m_V = std::max(V, 0);
    m_points.assign(points, points + static_cast<size_t>(m_H) * static_cast<size_t>(m_V));
}

// Nothing is checked here: BuildBezierNet takes a vector only if it has four more knots than
// points in its direction, and DefaultKnots otherwise.
void CPatchMesh::SetKnots(const std::vector<float>& uKnots, const std::vector<float>& vKnots)
{
    m_uKnots = uKnots;
    m_vKnots = vKnots;
}

void CPatchMesh::SetTextureRange(float uMin, float uMax, float vMin, float vMax)
{
    m_uMin = uMin;
    m_uMax = uMax;
    m_vMin = vMin;
    m_vMax = vMax;
}

// Gives 3a + 1 columns and 3b + 1 rows for a x b patches, or an empty net and counts of 0 for an
// unusable lattice. 2 x 2 and 3 x 3 lattices are single Bezier patches and ignore the knots; other
// shapes need 4 points or more each way, so 2 x 3 gives nothing.
std::vector<CFPoint> CPatchMesh::BuildBezierNet(int& columns, int& rows) const
{
    columns = rows = 0;
    if (m_H < 2 || m_V < 2 || m_points.size() != static_cast<size_t>(m_H) * static_cast<size_t>(m_V)) return {};
    if (m_H == m_V && m_H <= 3) {
        columns = rows = 4;
        return ElevateToCubic(m_points, m_H, m_V);
    }
    if (m_H < 4 || m_V < 4) return {};
    auto knots = [](const std::vector<float>& given, int n) {
        return static_cast<int>(given.size()) == n + 4 ? given : DefaultKnots(n);
    };
    const std::vector<float> tu = knots(m_uKnots, m_H), tv = knots(m_vKnots, m_V);
    std::vector<std::vector<CFPoint>> rowNets;
    rowNets.reserve(static_cast<size_t>(m_V));
    for (int j = 0; j < m_V; ++j)
        rowNets.push_back(LineToBezier(std::vector<CFPoint>(m_points.begin() + j * m_H, m_points.begin() + (j + 1) * m_H), tu));
    columns = static_cast<int>(rowNets[0].size());
    std::vector<CFPoint> net;
    for (int i = 0; i < columns; ++i) {
        std::vector<CFPoint> line(static_cast<size_t>(m_V));
        for (int j = 0; j < m_V; ++j) line[static_cast<size_t>(j)] = rowNets[static_cast<size_t>(j)][static_cast<size_t>(i)];
        const std::vector<CFPoint> column = LineToBezier(std::move(line), tv);
        if (i == 0) {
            rows = static_cast<int>(column.size());
            net.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
        }
        for (int j = 0; j < rows; ++j) net[static_cast<size_t>(j * columns + i)] = column[static_cast<size_t>(j)];
    }
    return net;
}

// Fits curves along the rows, then down the columns of that result, without knots. n points become
// 3n - 2, as for n - 1 cubic pieces sharing ends, so a 4 x 3 lattice gives a 10 x 7 net.
std::vector<CFPoint> CPatchMesh::InterpolateNet(int& columns, int& rows) const
{
    columns = rows = 0;
    if (m_H < 2 || m_V < 2 || m_points.size() != static_cast<size_t>(m_H) * static_cast<size_t>(m_V)) return {};
    columns = 3 * m_H - 2;
    rows = 3 * m_V - 2;
    std::vector<CFPoint> rowCurves(static_cast<size_t>(columns) * static_cast<size_t>(m_V));
    for (int j = 0; j < m_V; ++j) FitSplinePoints(&m_points[static_cast<size_t>(j * m_H)], m_H, &rowCurves[static_cast<size_t>(j * columns)]);
    std::vector<CFPoint> net(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    std::vector<CFPoint> line(static_cast<size_t>(m_V)), out(static_cast<size_t>(rows));
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < m_V; ++j) line[static_cast<size_t>(j)] = rowCurves[static_cast<size_t>(j * columns + i)];
        FitSplinePoints(line.data(), m_V, out.data());
        for (int j = 0; j < rows; ++j) net[static_cast<size_t>(j * columns + i)] = out[static_cast<size_t>(j)];
    }
    return net;
}

// Lattice, knots and texture range stay, so Build can run again. The vertex count must return to 0
// because Build numbers the patch corners from 0.
void CPatchMesh::ResetBuild()
{
    m_vertices.reset();
    m_vertexCount = 0;
    m_vertexCapacity = 0;
    m_triangles.reset();
    m_triangleCount = 0;
    m_edges.clear();
    m_edges.reserve(10240);
    m_leaves.clear();
}

// When full, the array grows to 256 and then doubles. Indexes stay valid, but pointers into
// m_vertices do not.
int32_t CPatchMesh::NewVertex(const CFPoint& position, const CFPoint& uv)
{
    if (m_vertexCount == m_vertexCapacity) {
        const int capacity = std::max(256, m_vertexCapacity * 2);
        auto grown = std::make_unique<CMeshVertex2D[]>(static_cast<size_t>(capacity));
        std::copy_n(m_vertices.get(), m_vertexCount, grown.get());
        m_vertices = std::move(grown);
        m_vertexCapacity = capacity;
    }
    return AddVertex(position, uv, -1);
}

int32_t CPatchMesh::SplitEdgeAt(int32_t edge, const CFPoint& middle)
{
    const EdgeNode& node = m_edges[static_cast<size_t>(edge)];
    return SplitEdgeAtVertex(edge, middle, (m_vertices[node.first].uv + m_vertices[node.second].uv) / 2.0f);
}

// If a neighbouring patch has already halved this edge, its middle vertex is returned and the
// given position and uv are dropped, so both patches meet in one vertex.
int32_t CPatchMesh::SplitEdgeAtVertex(int32_t edge, const CFPoint& middle, const CFPoint& uv)
{
    const EdgeNode node = m_edges[static_cast<size_t>(edge)];
    if (node.firstHalf >= 0) return m_edges[static_cast<size_t>(node.firstHalf)].second;
    const int32_t vertex = NewVertex(middle, uv);
    SplitEdge(edge, vertex);
    return vertex;
}

// Returns 1 also when no net can be made; the mesh is then empty.
int CPatchMesh::Build()
{
    ResetBuild();
    int columns = 0, rows = 0;
    const std::vector<CFPoint> net = BuildBezierNet(columns, rows);
    if (columns < 4 || rows < 4) return 1;
    // Neighbouring patches share a line of the net, so their corners lie three points apart. A 5 x
    // 4 lattice with default knots gives a 7 x 4 net: a = 2, b = 1, 6 corners, 4 edges across, 3
    // down.
    const int a = (columns - 1) / 3, b = (rows - 1) / 3;

    // Without m_rangeOffset only the width of the range counts: 0.25 to 0.75 gives coordinates
    // from 0 to 0.5.
    const float uStart = m_rangeOffset ? m_uMin : 0.0f, vStart = m_rangeOffset ? m_vMin : 0.0f;
    for (int j = 0; j <= b; ++j)
        for (int i = 0; i <= a; ++i)
            NewVertex(net[static_cast<size_t>(3 * j * columns + 3 * i)],
                      CFPoint(uStart + (m_uMax - m_uMin) * static_cast<float>(i) / static_cast<float>(a),
                              vStart + (m_vMax - m_vMin) * static_cast<float>(j) / static_cast<float>(b)));
    auto corner = [&](int i, int j) { return j * (a + 1) + i; };
    std::vector<int32_t> across(static_cast<size_t>((b + 1) * a)), down(static_cast<size_t>(b * (a + 1)));
    for (int j = 0; j <= b; ++j)
        for (int i = 0; i < a; ++i) across[static_cast<size_t>(j * a + i)] = AddEdge(corner(i, j), corner(i + 1, j));
    for (int j = 0; j < b; ++j)
        for (int i = 0; i <= a; ++i) down[static_cast<size_t>(j * (a + 1) + i)] = AddEdge(corner(i, j), corner(i, j + 1));

    for (int j = 0; j < b; ++j)
        for (int i = 0; i < a; ++i) {
            Patch patch;
            // A patch's bottom is the same edge as the top of the patch below, and its right side
            // the left of the next; this shared index makes a split common to both.
            patch.edges.top = across[static_cast<size_t>(j * a + i)];
            patch.edges.bottom = across[static_cast<size_t>((j + 1) * a + i)];
            patch.edges.left = down[static_cast<size_t>(j * (a + 1) + i)];
            patch.edges.right = down[static_cast<size_t>(j * (a + 1) + i + 1)];
            MakePatchCorners(&net[static_cast<size_t>(3 * j * columns + 3 * i)], columns, patch);
            SubdividePatch(patch, 0);
        }
    // Must come after the last patch, as subdividing one can still halve a side of an earlier
    // leaf.
    TriangulateLeaves();
    return 1;
}

void CPatchMesh::SubdividePatch(const Patch& p, int depth)
{
    const float f = GetPatchFlatness();
    if (depth < kMaxSplitDepth) {
        // As in HalveCurve, the sum of an edge's two end values is eight times the distance from
        // its middle to its chord's middle. Two ends of 4 give 8, a distance of 1; after one
        // halving the sum is 1 + 1 = 2. The direction that bends more is split first.
        const float mu = std::max(MaxAbs(p.TL.Su + p.TR.Su), MaxAbs(p.BL.Su + p.BR.Su));
        const float mv = std::max(MaxAbs(p.TL.Sv + p.BL.Sv), MaxAbs(p.TR.Sv + p.BR.Sv));
        if (mu > f || mv > f) {
            if (mu > mv)
                SplitAcrossU(p, depth + 1);
            else
                SplitAcrossV(p, depth + 1);
            return;
        }
        // Flat sides can still enclose a bulge, so the middle row and column are measured too,
        // with Su and Sv taken at the middle as in HalveCurve. The result is divided by 8 here, so
        // f is compared with the distance itself.
        const CFPoint Mu = ((p.TL.Su + p.BL.Su) / 2.0f - (p.TL.Suv + p.BL.Suv) / 8.0f + (p.TR.Su + p.BR.Su) / 2.0f -
                            (p.TR.Suv + p.BR.Suv) / 8.0f) / 8.0f;
        const CFPoint Mv = ((p.TL.Sv + p.TR.Sv) / 2.0f - (p.TL.Suv + p.TR.Suv) / 8.0f + (p.BL.Sv + p.BR.Sv) / 2.0f -
                            (p.BL.Suv + p.BR.Suv) / 8.0f) / 8.0f;
        const float mu2 = MaxAbs(Mu), mv2 = MaxAbs(Mv);
        if (mu2 > f && mu2 > mv2) {
            SplitAcrossU(p, depth + 1);
            return;
        }
        if (mv2 > f && mv2 > mu2) {
            SplitAcrossV(p, depth + 1);
            return;
        }
    }
    m_leaves.push_back(p.edges);
}

void CPatchMesh::SplitAcrossU(const Patch& p, int depth)
{
    // Top edge TL-TR and bottom edge BL-BR are halved: positions with Su, Sv with Suv.
    auto split = [](const Corner& c0, const Corner& c1, Corner& mid) {
        const Halves pos = HalveCurve(c0.P, c1.P, c0.Su, c1.Su);
        const Halves sv = HalveCurve(c0.Sv, c1.Sv, c0.Suv, c1.Suv);
        mid = {pos.M, pos.m, sv.M, sv.m};
    };
    Corner top, bottom;
    split(p.TL, p.TR, top);
    split(p.BL, p.BR, bottom);
    const int32_t topMiddle = SplitEdgeAt(p.edges.top, top.P);
    const int32_t bottomMiddle = SplitEdgeAt(p.edges.bottom, bottom.P);
    // One edge, running down, is the right side of the first patch and the left side of the
    // second.
    const int32_t middle = AddEdge(topMiddle, bottomMiddle);
    // Taken after AddEdge, which may move the vector, and read only before the recursion adds more
    // edges.
    const EdgeNode& t = m_edges[static_cast<size_t>(p.edges.top)];
    const EdgeNode& b = m_edges[static_cast<size_t>(p.edges.bottom)];
    // Half the u range means a quarter of the second derivatives in u, so Su and Suv shrink while
    // P and Sv stay. The middle corners come out of HalveCurve already scaled.
    auto quarter = [](const Corner& c) { return Corner{c.P, c.Su / 4.0f, c.Sv, c.Suv / 4.0f}; };
    Patch first, second;
    first.edges = {t.firstHalf, p.edges.left, b.firstHalf, middle};
    first.TL = quarter(p.TL);
    first.BL = quarter(p.BL);
    first.TR = top;
    first.BR = bottom;
    second.edges = {t.secondHalf, middle, b.secondHalf, p.edges.right};
    second.TL = top;
    second.BL = bottom;
    second.TR = quarter(p.TR);
    second.BR = quarter(p.BR);
    SubdividePatch(first, depth);
    SubdividePatch(second, depth);
}

// The same cut with the directions exchanged: an upper and a lower patch, with Sv and Suv divided
// by 4.
void CPatchMesh::SplitAcrossV(const Patch& p, int depth)
{
    // Left edge TL-BL and right edge TR-BR are halved: positions with Sv, Su with Suv.
    auto split = [](const Corner& c0, const Corner& c1, Corner& mid) {
        const Halves pos = HalveCurve(c0.P, c1.P, c0.Sv, c1.Sv);
        const Halves su = HalveCurve(c0.Su, c1.Su, c0.Suv, c1.Suv);
        mid = {pos.M, su.M, pos.m, su.m};
    };
    Corner left, right;
    split(p.TL, p.BL, left);
    split(p.TR, p.BR, right);
    const int32_t leftMiddle = SplitEdgeAt(p.edges.left, left.P);
    const int32_t rightMiddle = SplitEdgeAt(p.edges.right, right.P);
    const int32_t middle = AddEdge(leftMiddle, rightMiddle);
    const EdgeNode& l = m_edges[static_cast<size_t>(p.edges.left)];
    const EdgeNode& r = m_edges[static_cast<size_t>(p.edges.right)];
    auto quarter = [](const Corner& c) { return Corner{c.P, c.Su, c.Sv / 4.0f, c.Suv / 4.0f}; };
    Patch first, second;
    first.edges = {p.edges.top, l.firstHalf, middle, r.firstHalf};
    first.TL = quarter(p.TL);
    first.TR = quarter(p.TR);
    first.BL = left;
    first.BR = right;
    second.edges = {middle, l.secondHalf, p.edges.bottom, r.secondHalf};
    second.TL = left;
    second.TR = right;
    second.BL = quarter(p.BL);
    second.BR = quarter(p.BR);
    SubdividePatch(first, depth);
    SubdividePatch(second, depth);
}

int CPatchMesh::SplitPointCount(int32_t edge) const
{
    const EdgeNode& node = m_edges[static_cast<size_t>(edge)];
    if (node.firstHalf < 0) return 0;
    return 1 + SplitPointCount(node.firstHalf) + SplitPointCount(node.secondHalf);
}

void CPatchMesh::TriangulateLeaves()
{
    size_t count = 0;
    // n vertices within the sides make a polygon of n + 4 corners and so n + 2 triangles: 2 for an
    // unsplit leaf, 3 if one side was halved once.
    for (const Cell& leaf : m_leaves)
        count += static_cast<size_t>(SplitPointCount(leaf.top) + SplitPointCount(leaf.left) +
                                     SplitPointCount(leaf.bottom) + SplitPointCount(leaf.right) + 2);
    m_triangles = std::make_unique<uint32_t[]>(3 * count);
    uint32_t* cursor = m_triangles.get();
    for (const Cell& leaf : m_leaves) TriangulateLeaf(leaf, cursor);
    m_triangleCount = static_cast<int>((cursor - m_triangles.get()) / 3);
}

namespace {

// Triangles (apex, chain[k], chain[k + 1]) along a chain of boundary vertices.
void Fan(int32_t apex, const std::vector<int32_t>& chain, uint32_t*& cursor)
{
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
        *cursor++ = static_cast<uint32_t>(apex);
        *cursor++ = static_cast<uint32_t>(chain[k]);
        *cursor++ = static_cast<uint32_t>(chain[k + 1]);
    }
}

} // namespace

void CPatchMesh::TriangulateLeaf(const Cell& leaf, uint32_t*& cursor)
{
    const EdgeNode& top = m_edges[static_cast<size_t>(leaf.top)];
    const EdgeNode& bottom = m_edges[static_cast<size_t>(leaf.bottom)];
    const int32_t TL = top.first, TR = top.second, BL = bottom.first, BR = bottom.second;
    auto pos = [&](int32_t v) { return m_vertices[v].position; };
    const bool split = m_edges[static_cast<size_t>(leaf.top)].firstHalf >= 0 ||
                       m_edges[static_cast<size_t>(leaf.left)].firstHalf >= 0 ||
                       m_edges[static_cast<size_t>(leaf.bottom)].firstHalf >= 0 ||
                       m_edges[static_cast<size_t>(leaf.right)].firstHalf >= 0;
    const CFPoint lower[3] = {pos(TL), pos(BL), pos(BR)};
    const CFPoint upper[3] = {pos(TL), pos(TR), pos(BR)};
    // A leaf with TR or BL inside the triangle of the other three is not convex: the diagonal
    // through that inner corner keeps both triangles inside it.
    const bool concave = PointInTriangle(lower, pos(TR).x, pos(TR).y) || PointInTriangle(upper, pos(BL).x, pos(BL).y);
    // A concave leaf must not reach TriangulateCell, which starts from the diagonal TL-BR: there
    // it would run outside the leaf.
    if (!concave && m_polygonTriangulation && split) {
        TriangulateCell(leaf, cursor);
        return;
    }
    std::vector<int32_t> chain;
    // The shorter diagonal wins; equal ones, as in a rectangle, give TR-BL.
    const bool alongTLBR = !concave && (pos(BL) - pos(TR)).Length() > (pos(TL) - pos(BR)).Length();
    if (alongTLBR) {
        // TL over the top and right sides to BR, then over the left and bottom sides.
        CollectEdgeVertices(leaf.top, chain);
        chain.push_back(TR);
        CollectEdgeVertices(leaf.right, chain);
        chain.push_back(BR);
        Fan(TL, chain, cursor);
        chain.clear();
        CollectEdgeVertices(leaf.left, chain);
        chain.push_back(BL);
        CollectEdgeVertices(leaf.bottom, chain);
        chain.push_back(BR);
        Fan(TL, chain, cursor);
        return;
    }
    // TR over the right and bottom sides to BL, then over the top and left sides.
    CollectEdgeVertices(leaf.right, chain);
    chain.push_back(BR);
    CollectEdgeVerticesBackward(leaf.bottom, chain);
    chain.push_back(BL);
    Fan(TR, chain, cursor);
    chain.clear();
    CollectEdgeVerticesBackward(leaf.top, chain);
    chain.push_back(TL);
    CollectEdgeVertices(leaf.left, chain);
    chain.push_back(BL);
    Fan(TR, chain, cursor);
}
