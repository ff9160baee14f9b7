/*
 * Stores an indexed triangle mesh and sends it to OpenGL as filled triangles or as lines. New
 * vertices go in through Append, which keeps m_capacity in step with the reserved storage. Faces
 * refer to vertices by their place in m_vertices, so vertices must not be reordered while faces
 * exist. SortFaces asks FaceKey about each face and rearranges the faces alone, and both draws
 * follow the stored face order.
 */
#include "fx3d/Mesh3D.h"

#include "geometry/AffineMatrix.h"
#include "geometry/GLCamera.h"
#include "geometry/ObjectTransform.h"

#include <GL/gl.h>

#include <algorithm>

int CMesh3D::Append(const CVertex3D& v)
{
    if (static_cast<int>(m_vertices.size()) >= m_capacity) {
        m_capacity += kVertexGrowth;
        m_vertices.reserve(static_cast<size_t>(m_capacity));
    }
    m_vertices.push_back(v);
    return static_cast<int>(m_vertices.size()) - 1;
}

int CMesh3D::AddVertex(const CVertex3D& v, int start)
{
    const int count = GetVertexCount();
    // A linear search: a later start shortens it and keeps earlier vertices from being shared, and
    // a start past the end appends at once.
    for (int i = std::max(start, 0); i < count; ++i) {
        CVertex3D& stored = m_vertices[static_cast<size_t>(i)];
        if (stored.position.Equals(v.position) && stored.normal.Equals(v.normal) && stored.uv.x == v.uv.x &&
            stored.uv.y == v.uv.y) {
            stored.normal += v.normal;
            return i;
        }
    }
    return Append(v);
}

int CMesh3D::AddVertexNear(const CVertex3D& v, int start, float tolerance)
{
    const int count = GetVertexCount();
    // The first match wins, not the nearest, and the comparison is strict, so a tolerance of 0
    // always appends.
    for (int i = std::max(start, 0); i < count; ++i)
        if (Distance3(m_vertices[static_cast<size_t>(i)].position, v.position) < tolerance) return i;
    return Append(v);
}

int CMesh3D::AddFace(int a, int b, int c)
{
    m_faces.emplace_back();
    m_faces.back().SetTriangle(a, b, c);
    return static_cast<int>(m_faces.size()) - 1;
}

void CMesh3D::Clear()
{
    m_vertices.clear();
    m_vertices.shrink_to_fit();
    m_faces.clear();
    m_faces.shrink_to_fit();
    // Goes back to 0 with the storage, or Append would skip its reserve until the old count was
    // reached.
    m_capacity = 0;
}

void CMesh3D::Transform(const CAffineMatrix& matrix)
{
    for (CVertex3D& v : m_vertices) {
        CFPoint p;
        matrix.MapPoint(CFPoint(v.position.x, v.position.y), p);
        v.position.x = p.x;
        v.position.y = p.y;
    }
}

void CMesh3D::DrawIndexed(const DWORD* colour) const
{
    const DWORD c = colour ? *colour : 0xFFFFFFFFu;
    glBegin(GL_TRIANGLES);
    // The word holds alpha in its top byte while OpenGL takes it last: 0x80FF0000 becomes red 255,
    // green 0, blue 0, alpha 128.
    glColor4ub(static_cast<GLubyte>(c >> 16), static_cast<GLubyte>(c >> 8), static_cast<GLubyte>(c),
               static_cast<GLubyte>(c >> 24));
    for (const CMeshFace& f : m_faces)
        for (int j = 0; j < 3 && j < f.count; ++j) {
            const CVertex3D& v = m_vertices[static_cast<size_t>(f.indices[j])];
            glTexCoord2f(v.uv.x, v.uv.y);
            glNormal3f(v.normal.x, v.normal.y, v.normal.z);
            glVertex3f(v.position.x, v.position.y, v.position.z);
        }
    glEnd();
}

RECT& CMesh3D::GetBounds(RECT& out, const CObjectTransform& transform) const
{
    if (m_vertices.empty()) {
        out = RECT{m_emptyAt.x, m_emptyAt.y, m_emptyAt.x, m_emptyAt.y};
        return out;
    }
    const CGLCamera* camera = GetGLCamera();
    bool first = true;
    for (const CVertex3D& v : m_vertices) {
        CFPoint s;
        camera->Project(s, v.position);
        const POINT p = transform.MapLocalFPointToPoint(s, false);
        // The first point sets all four sides; growing from a zero rectangle would pull the origin
        // into the bounds.
        if (first) {
            out = RECT{p.x, p.y, p.x, p.y};
            first = false;
            continue;
        }
        out.left = std::min(out.left, p.x);
        out.top = std::min(out.top, p.y);
        out.right = std::max(out.right, p.x);
        out.bottom = std::max(out.bottom, p.y);
    }
    return out;
}

int CMesh3D::FaceKey(int face)
{
    CMeshFace& f = m_faces[static_cast<size_t>(face)];
    if (!f.indices || f.count < 3) return 1;
    f.ComputeNormal(m_vertices.data());
    // With the eye at the origin, the corner's position is also the line of sight: a normal (0, 0,
    // 1) at (0, 0, -300) gives -300 and key 1, the reversed normal 300 and key 0. A face seen
    // edge-on gives 0 and key 1.
    return Dot3(f.normal, m_vertices[static_cast<size_t>(f.indices[0])].position) > 0.0f ? 0 : 1;
}

void CMesh3D::SortFaces()
{
    // A stable partition by the 0/1 key is exactly the order an exchange sort by key gives, in
    // linear time.
    std::vector<char> keys(m_faces.size());
    // All keys are taken before any face is moved out, as FaceKey needs the faces whole. Keys 1,
    // 0, 1, 0 give the order 1, 3, 0, 2.
    for (size_t i = 0; i < m_faces.size(); ++i) keys[i] = static_cast<char>(FaceKey(static_cast<int>(i)));
    std::vector<CMeshFace> sorted;
    sorted.reserve(m_faces.size());
    for (int key = 0; key < 2; ++key)
        for (size_t i = 0; i < m_faces.size(); ++i)
            if (keys[i] == key) sorted.push_back(std::move(m_faces[i]));
    m_faces = std::move(sorted);
}

void CMesh3D::DrawWire(DWORD colour) const
{
    glBegin(GL_LINES);
    glColor4ub(static_cast<GLubyte>(colour >> 16), static_cast<GLubyte>(colour >> 8), static_cast<GLubyte>(colour),
               static_cast<GLubyte>(colour >> 24));
    for (const CMeshFace& f : m_faces) {
        if (!f.indices || f.count < 3) continue;
        for (int j = 0; j < 3; ++j) {
            const CVector3f& a = m_vertices[static_cast<size_t>(f.indices[j])].position;
            const CVector3f& b = m_vertices[static_cast<size_t>(f.indices[(j + 1) % 3])].position;
            glVertex3f(a.x, a.y, a.z);
            glVertex3f(b.x, b.y, b.z);
        }
    }
    glEnd();
}
