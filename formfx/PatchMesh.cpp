#include "formfx/PatchMesh.h"

#include "geometry/TriMesh.h"

CPatchMesh::CPatchMesh() = default;
CPatchMesh::~CPatchMesh() = default;

int32_t CPatchMesh::AddEdge(int32_t firstVertex, int32_t secondVertex)
{
    EdgeNode node;
    node.first = firstVertex;
    node.second = secondVertex;
    m_edges.push_back(node);
    return static_cast<int32_t>(m_edges.size() - 1);
}

int32_t CPatchMesh::SplitEdge(int32_t edge, int32_t middleVertex)
{
    const int32_t firstHalf = AddEdge(m_edges[static_cast<size_t>(edge)].first, middleVertex);
    const int32_t secondHalf = AddEdge(middleVertex, m_edges[static_cast<size_t>(edge)].second);
    m_edges[static_cast<size_t>(edge)].firstHalf = firstHalf;
    m_edges[static_cast<size_t>(edge)].secondHalf = secondHalf;
    return firstHalf;
}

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

void CPatchMesh::BuildCellMesh(const Cell& cell, CTriMesh& mesh) const
{
    const EdgeNode& s1 = m_edges[static_cast<size_t>(cell.top)];
    const EdgeNode& s3 = m_edges[static_cast<size_t>(cell.bottom)];
    const EdgeNode& s4 = m_edges[static_cast<size_t>(cell.right)];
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
