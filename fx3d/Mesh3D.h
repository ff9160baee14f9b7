#pragma once

// The triangle mesh of the 3D form effects: vertices with position, normal and texture
// coordinate, triangles that refer to them by index, de-duplicating insertion that sums the
// normals of shared vertices, and a back-to-front face order (drawing runs without a depth test,
// so the order decides what covers what).

#include "geometry/Mesh.h"
#include "geometry/MeshFace.h"
#include "geometry/Vertex3D.h"

#include <vector>

class CMesh3D : public CMesh {
public:
    // Vertex storage grows by this many records at a time.
    static constexpr int kVertexGrowth = 256;

    CMesh3D() = default;
    ~CMesh3D() override { Clear(); }

    // The index of a stored vertex from `start` on whose position and normal are within 0.0001
    // and whose texture coordinate is exactly equal (its normal then gains v's), or of v
    // appended.
    int AddVertex(const CVertex3D& v, int start);
    // The first stored vertex from `start` on whose position lies closer than `tolerance`,
    // unchanged, or v appended.
    int AddVertexNear(const CVertex3D& v, int start, float tolerance);
    int AddFace(int a, int b, int c);
    void Clear();

    // x and y of every position through the matrix; z, normals and texture stay.
    void Transform(const CAffineMatrix& matrix) override;
    // Every face as triangles with the bound texture; colour is a 0xAARRGGBB word, null white.
    void Draw(const DWORD* colour) override { DrawIndexed(colour); }
    void DrawIndexed(const DWORD* colour) const;
    // The vertices projected by the camera and mapped through the transform's local matrix;
    // an empty mesh gives an empty rectangle at `emptyAt`.
    RECT& GetBounds(RECT& out, const CObjectTransform& transform) const override;
    // Faces turned away from the eye (at the origin, looking down -z) first, the order within
    // either group kept.
    void SortFaces();
    // The edges of every face as lines in the colour 0xAARRGGBB.
    void DrawWire(DWORD colour) const;

    int GetVertexCount() const { return static_cast<int>(m_vertices.size()); }
    int GetFaceCount() const { return static_cast<int>(m_faces.size()); }
    int GetCapacity() const { return m_capacity; }
    CVertex3D& Vertex(int i) { return m_vertices[static_cast<size_t>(i)]; }
    const CVertex3D& Vertex(int i) const { return m_vertices[static_cast<size_t>(i)]; }
    CMeshFace& Face(int i) { return m_faces[static_cast<size_t>(i)]; }
    const CMeshFace& Face(int i) const { return m_faces[static_cast<size_t>(i)]; }
    std::vector<CVertex3D>& Vertices() { return m_vertices; }
    std::vector<CMeshFace>& Faces() { return m_faces; }

    // Where GetBounds puts the empty rectangle of a mesh without vertices.
    void SetEmptyBoundsPoint(const POINT& p) { m_emptyAt = p; }

    // The 0/1 face key of SortFaces: 0 when the face (its normal recomputed) turns away from the
    // eye.
    int FaceKey(int face);

protected:
    int Append(const CVertex3D& v);

    std::vector<CVertex3D> m_vertices;
    std::vector<CMeshFace> m_faces;
    int m_capacity = 0;
    POINT m_emptyAt{0, 0};
};
