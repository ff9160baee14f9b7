/*
 * Stores an indexed triangle mesh, grows its vertex array, and draws and measures it. Vertices
 * arrive one at a time through the append methods or as whole arrays through SetData, and
 * triangles refer to them by index. Both drawing methods skip triangles with an index outside the
 * vertex array, and issue OpenGL immediate-mode calls, so they need a current context.
 */
#include "geometry/Mesh2D.h"

#include "geometry/AffineMatrix.h"
#include "geometry/FloatToInt.h"
#include "geometry/ObjectTransform.h"

#include <GL/gl.h>

#include <algorithm>
#include <utility>

CMesh2D::CMesh2D() = default;
CMesh2D::~CMesh2D() = default;

int CMesh2D::AppendVertex(int growth)
{
    // Subclasses can set the protected counts directly; a count above the capacity is treated as
    // an exactly full array.
    if (m_vertexCapacity < m_vertexCount)
        m_vertexCapacity = m_vertexCount;
    if (m_vertexCount == m_vertexCapacity) {
        // Growth is by a fixed step: with 256, the 257th vertex moves the array to 512 records.
        // Earlier pointers into the array are invalid afterwards.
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

int CMesh2D::AddVertexSlot(CMeshVertex2D** slot)
{
    const int index = AppendVertex(1024);
    // The pointer holds only until the array next grows or is replaced; the index stays usable
    // across growth.
    if (slot)
        *slot = &m_vertices[index];
    return index;
}

void CMesh2D::SetData(std::unique_ptr<CMeshVertex2D[]> vertices, int vertexCount,
                      std::unique_ptr<uint32_t[]> triangles, int triangleCount)
{
    m_vertices = std::move(vertices);
    // A null array forces its count to 0. Otherwise the caller vouches that the array holds that
    // many vertices, or three indices per triangle.
    m_vertexCount = m_vertices ? std::max(vertexCount, 0) : 0;
    // Leaves no spare room, so the next append reallocates and does not write past the array taken
    // over.
    m_vertexCapacity = m_vertexCount;
    m_triangles = std::move(triangles);
    m_triangleCount = m_triangles ? std::max(triangleCount, 0) : 0;
}

void CMesh2D::Transform(const CAffineMatrix& matrix)
{
    // Overwrites the stored positions, so successive calls accumulate.
    for (int i = 0; i < m_vertexCount; ++i) {
        CFPoint& p = m_vertices[i].position;
        p = matrix.MapPointValue(p);
    }
}

void CMesh2D::Draw(const DWORD* colour)
{
    const DWORD c = colour ? *colour : 0xFFFFFFFFu;
    // The word is taken apart into red, green, blue, alpha: 0x80FF0000 becomes 255, 0, 0, 128.
    glColor4ub(static_cast<GLubyte>((c >> 16) & 0xFF), static_cast<GLubyte>((c >> 8) & 0xFF),
               static_cast<GLubyte>(c & 0xFF), static_cast<GLubyte>((c >> 24) & 0xFF));
    glBegin(GL_TRIANGLES);
    const uint32_t count = static_cast<uint32_t>(m_vertexCount);
    for (int t = 0; t < m_triangleCount; ++t) {
        const uint32_t* tri = &m_triangles[static_cast<size_t>(t) * 3];
        // A triangle naming a vertex the mesh does not have is left out, not read past the array.
        if (tri[0] >= count || tri[1] >= count || tri[2] >= count) continue;
        for (int k = 0; k < 3; ++k) {
            const CMeshVertex2D& v = m_vertices[tri[k]];
            // The texture coordinate must come before glVertex2f, which emits the vertex with the
            // coordinate current at that moment.
            glTexCoord2f(v.uv.x, v.uv.y);
            glVertex2f(v.position.x, v.position.y);
        }
    }
    glEnd();
}

namespace {
// The bounds of the vertices' positions, each turned into integers by `toPoint`. A mesh without
// vertices has the empty rectangle at the origin.
template <class ToPoint>
RECT VertexBounds(const CMeshVertex2D* vertices, int count, ToPoint toPoint)
{
    RECT out{};
    for (int i = 0; i < count; ++i) {
        const POINT p = toPoint(vertices[i].position);
        // The first vertex sets the rectangle; otherwise the zero rectangle would always pull the
        // origin in. Right and bottom are the largest coordinates themselves, so a single vertex
        // gives zero width and height.
        if (i == 0) {
            out = RECT{p.x, p.y, p.x, p.y};
            continue;
        }
        out.left = std::min(out.left, p.x);
        out.top = std::min(out.top, p.y);
        out.right = std::max(out.right, p.x);
        out.bottom = std::max(out.bottom, p.y);
    }
    return out;
}
} // namespace

RECT& CMesh2D::GetBounds(RECT& out, const CObjectTransform& transform) const
{
    CAffineMatrix m;
    transform.GetLocalMatrix(m);
    out = VertexBounds(m_vertices.get(), m_vertexCount, [&](const CFPoint& position) {
        const CFPoint p = m.MapPointValue(position);
        // Truncation can cut the bounds inside the mesh: mapped x values of -1.5 and 2.7 give left
        // -1 and right 2.
        return POINT{SaturatingTrunc(p.x), SaturatingTrunc(p.y)};
    });
    return out;
}

RECT CMesh2D::GetBounds() const
{
    return VertexBounds(m_vertices.get(), m_vertexCount, [](const CFPoint& p) {
        // Rounding here turns x values of -1.5 and 2.7 into -2 and 3, unlike the truncation in the
        // other overload.
        return POINT{SaturatingRoundAway(p.x), SaturatingRoundAway(p.y)};
    });
}

void CMesh2D::DrawWireframe(const CObjectTransform& transform, DWORD colour) const
{
    // This blend function stays set after the call.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4ub(static_cast<GLubyte>((colour >> 16) & 0xFF), static_cast<GLubyte>((colour >> 8) & 0xFF),
               static_cast<GLubyte>(colour & 0xFF), static_cast<GLubyte>((colour >> 24) & 0xFF));
    CAffineMatrix m;
    transform.GetMatrix(m);
    const uint32_t count = static_cast<uint32_t>(m_vertexCount);
    for (int t = 0; t < m_triangleCount; ++t) {
        const uint32_t* tri = &m_triangles[static_cast<size_t>(t) * 3];
        if (tri[0] >= count || tri[1] >= count || tri[2] >= count) continue;
        // Each triangle gets its own strip, as a shared one would join neighbouring triangles with
        // extra lines.
        glBegin(GL_LINE_STRIP);
        for (int k = 0; k <= 3; ++k) {
            // k % 3 visits corners 0, 1, 2, 0, which closes the outline.
            const CFPoint p = m.MapPointValue(m_vertices[tri[k % 3]].position);
            glVertex2f(p.x, p.y);
        }
        glEnd();
    }
}
