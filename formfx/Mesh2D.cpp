/*
 * Owns the vertex and triangle arrays of a 2D mesh, which either grow vertex by vertex or are
 * replaced whole by SetData.
 */
#include "formfx/Mesh2D.h"

#include <algorithm>
#include <utility>

CMesh2D::CMesh2D() = default;
CMesh2D::~CMesh2D() = default;

int CMesh2D::AppendVertex(int growth)
{
    // The growth test below checks for equality, so a capacity under the count has to be raised
    // first.
    if (m_vertexCapacity < m_vertexCount)
        m_vertexCapacity = m_vertexCount;
    if (m_vertexCount == m_vertexCapacity) {
        auto grown = std::make_unique<CMeshVertex2D[]>(static_cast<size_t>(m_vertexCapacity) + growth);
        std::copy_n(m_vertices.get(), m_vertexCount, grown.get());
        m_vertices = std::move(grown);
        m_vertexCapacity += growth;
    }
    m_vertices[m_vertexCount] = CMeshVertex2D{};
    return m_vertexCount++;
}

int CMesh2D::AddVertex(const CFPoint& position, const CFPoint& uv, int32_t tag)
{
    const int index = AppendVertex(256);
    m_vertices[index] = CMeshVertex2D{position, uv, tag};
    return index;
}

// The slot points into the vertex array, so it holds only until an append that grows the array or
// a SetData.
int CMesh2D::AddVertexSlot(CMeshVertex2D** slot)
{
    const int index = AppendVertex(1024);
    if (slot)
        *slot = &m_vertices[index];
    return index;
}

void CMesh2D::SetData(std::unique_ptr<CMeshVertex2D[]> vertices, int vertexCount,
                      std::unique_ptr<uint32_t[]> triangles, int triangleCount)
{
    m_vertices = std::move(vertices);
    m_vertexCount = m_vertices ? std::max(vertexCount, 0) : 0;
    // No room is left spare: after SetData with 6 vertices the next AddVertex moves them into an
    // array of 262.
    m_vertexCapacity = m_vertexCount;
    m_triangles = std::move(triangles);
    m_triangleCount = m_triangles ? std::max(triangleCount, 0) : 0;
}
