#pragma once

// The flat textured triangle mesh of the 2D form effects. Triangles are three 32-bit vertex
// indices each, so meshes of more than 65,536 vertices work.

#include "geometry/Mesh.h"
#include "geometry/MeshVertex2D.h"

#include <cstdint>
#include <memory>

class CMesh2D : public CMesh {
public:
    CMesh2D();
    ~CMesh2D() override;
    CMesh2D(const CMesh2D&) = delete;
    CMesh2D& operator=(const CMesh2D&) = delete;

    // Positions through the matrix; texture coordinates stay.
    void Transform(const CAffineMatrix& matrix) override;
    // All triangles in one batch with the bound texture, in the colour given (bytes B, G, R, A;
    // null: opaque white).
    void Draw(const DWORD* colour) override;
    // Positions through the transform's local matrix (no view), truncated toward zero.
    RECT& GetBounds(RECT& out, const CObjectTransform& transform) const override;
    // The raw positions' bounds, each coordinate rounded half away from zero.
    RECT GetBounds() const;
    // Every triangle as a closed line strip under the transform's full matrix (view included),
    // in a 0xAARRGGBB colour. Sets the blend function but leaves blending as it is.
    void DrawWireframe(const CObjectTransform& transform, DWORD colour) const;

    // Fills the arrays from the subclass's own members; 1 on success. The base builds nothing.
    virtual int Build() { return 1; }

    // Appends a vertex and returns its index; a full array grows by 256 records.
    int AddVertex(const CFPoint& position, const CFPoint& uv, int32_t tag);
    // Appends a default vertex for the caller to fill and returns its index; a full array grows
    // by 1024 records.
    int AddVertexSlot(CMeshVertex2D** slot);
    // Takes the arrays over as the mesh's own (the earlier ones are freed).
    void SetData(std::unique_ptr<CMeshVertex2D[]> vertices, int vertexCount,
                 std::unique_ptr<uint32_t[]> triangles, int triangleCount);

    CMeshVertex2D* GetVertices() { return m_vertices.get(); }
    const CMeshVertex2D* GetVertices() const { return m_vertices.get(); }
    int GetVertexCount() const { return m_vertexCount; }
    int GetVertexCapacity() const { return m_vertexCapacity; }
    const uint32_t* GetTriangles() const { return m_triangles.get(); }
    int GetTriangleCount() const { return m_triangleCount; }

protected:
    int AppendVertex(int growth);

    std::unique_ptr<CMeshVertex2D[]> m_vertices;
    int m_vertexCount = 0;
    std::unique_ptr<uint32_t[]> m_triangles;
    int m_triangleCount = 0;
    int m_vertexCapacity = 0;
};
