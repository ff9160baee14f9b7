#pragma once

// The vertex and triangle arrays a simple mesh builder fills, sized once, with the two triangle
// layouts the builders share: strips of vertex pairs and separate quads.

#include "geometry/Mesh2D.h"

#include <cstddef>
#include <memory>

class CMeshArrays {
public:
    CMeshArrays(int vertexCount, int triangleCount)
        : m_vertices(std::make_unique<CMeshVertex2D[]>(static_cast<size_t>(vertexCount))),
          m_triangles(std::make_unique<uint32_t[]>(static_cast<size_t>(triangleCount) * 3)),
          m_vertexCount(vertexCount), m_triangleCount(triangleCount)
    {
    }

    CMeshVertex2D& Vertex(int i) { return m_vertices[static_cast<size_t>(i)]; }
    void Set(int i, const CFPoint& position, const CFPoint& uv) { Vertex(i) = {position, uv, -1}; }
    void Triangle(int k, uint32_t a, uint32_t b, uint32_t c)
    {
        uint32_t* t = &m_triangles[static_cast<size_t>(k) * 3];
        t[0] = a;
        t[1] = b;
        t[2] = c;
    }
    // The two triangles between vertex pairs j and j + 1 of a strip (pair j is vertices 2j and
    // 2j + 1): (2j, 2j + 1, 2j + 2) and (2j + 2, 2j + 3, 2j + 1), at triangles 2j and 2j + 1.
    void StripSegment(int j)
    {
        const uint32_t b = static_cast<uint32_t>(2 * j);
        Triangle(2 * j, b, b + 1, b + 2);
        Triangle(2 * j + 1, b + 2, b + 3, b + 1);
    }
    // The two triangles of quad m (vertices 4m .. 4m + 3): (4m, 4m + 1, 4m + 2) and
    // (4m + 2, 4m + 3, 4m).
    void Quad(int m)
    {
        const uint32_t b = static_cast<uint32_t>(4 * m);
        Triangle(2 * m, b, b + 1, b + 2);
        Triangle(2 * m + 1, b + 2, b + 3, b);
    }
    // Hands the arrays to the mesh.
    void MoveInto(CMesh2D& mesh) { mesh.SetData(std::move(m_vertices), m_vertexCount, std::move(m_triangles), m_triangleCount); }

private:
    std::unique_ptr<CMeshVertex2D[]> m_vertices;
    std::unique_ptr<uint32_t[]> m_triangles;
    int m_vertexCount;
    int m_triangleCount;
};
