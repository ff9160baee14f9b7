/*
 * Turns outlines into ribbons of coloured triangles. Build flattens each outline to points, maps
 * them to the canvas and into eye space, and extends each along one shared direction; DrawRays
 * then sends the faces to OpenGL. Between the two, the vertices carry their colour in the normal
 * slot, so nothing may treat those normals as directions.
 */
#include "fx3d/SprayLightRayMesh.h"

#include "geometry/AffineMatrix.h"
#include "geometry/BezierPath.h"
#include "geometry/FPointArray.h"
#include "geometry/GLCamera.h"
#include "geometry/ShapeSet.h"
#include "geometry/ViewTransform.h"

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <vector>

int CSprayLightRayMesh::Build()
{
    Clear();
    if (!outline) return 1;
    std::vector<std::unique_ptr<CFPointArray>> lists;
    int points = 0;
    for (int i = 0; i < outline->GetOutlineCount(); ++i) {
        lists.push_back(std::make_unique<CFPointArray>());
        // An outline without nodes still adds an empty list, which yields no vertices or faces.
        if (const CBezierNodeArray* nodes = outline->GetOutline(i).nodes.get()) FlattenBezierNodes(*nodes, *lists.back());
        points += lists.back()->GetSize();
    }
    const float lon = longitude * 0.01745329f, lat = latitude * 0.01745329f;
    // A unit vector: latitude 0 gives (0, 0, 1) for every longitude, and latitude 90 with
    // longitude 0 gives (1, 0, 0).
    const CVector3f d(std::sin(lat) * std::cos(lon), std::sin(lat) * std::sin(lon), std::cos(lat));
    // About 1/255, to bring colour bytes to 0..1.
    const float k = 0.003921569f;
    const float R = static_cast<float>((colour >> 16) & 0xFF) * k, G = static_cast<float>((colour >> 8) & 0xFF) * k,
                B = static_cast<float>(colour & 0xFF) * k, A = static_cast<float>((colour >> 24) & 0xFF) * k;
    CAffineMatrix m;
    m.SetTranslate(m_offset);
    CAffineMatrix object;
    if (GetViewTransform().GetIdentity()) m_transform.GetLocalMatrix(object);
    else m_transform.GetMatrix(object);
    m.Multiply(object);
    const CGLCamera* camera = GetGLCamera();
    // Three vertices and four faces per point, so the reserved space is exactly what the loops
    // below fill.
    m_capacity = 3 * points;
    m_vertices.reserve(static_cast<size_t>(m_capacity));
    m_faces.reserve(static_cast<size_t>(4 * points));
    for (const auto& owned : lists) {
        const CFPointArray& list = *owned;
        const int first = GetVertexCount(), n = list.GetSize();
        for (int j = 0; j < n; ++j) {
            CVertex3D foot;
            // Alpha 0 makes the foot transparent, and the tip inherits it by being copied from the
            // foot.
            foot.normal.Set(R, G, B, 0.0f);
            foot.position.z = m_eyeDepth;
            camera->Unproject(m.MapPointValue(list[j]), foot.position);
            CVertex3D tip = foot;
            tip.position.Set(foot.position.x + rayLength * d.x, foot.position.y + rayLength * d.y, foot.position.z + rayLength * d.z);
            CVertex3D fade;
            // With a ray length of 25 and a fade point of 0.01 this vertex sits 0.25 from the
            // foot.
            LerpVertex(foot, tip, fade, fadePoint);
            // Set after the blend, since both ends are transparent; an alpha byte of 0x32 gives
            // about 0.196 here.
            fade.normal.Set(R, G, B, A);
            Append(foot);
            Append(tip);
            Append(fade);
        }
        for (int j = 0; j < n; ++j) {
            // The modulo closes the outline: with 4 points, point 3 joins point 0.
            const int c = (j + 1) % n;
            // Vertices lie in the order they were appended: with first 0, point 1 has foot 3, tip
            // 4 and fade 5.
            const int Fj = first + 3 * j, Tj = Fj + 1, Mj = Fj + 2;
            const int Fk = first + 3 * c, Tk = Fk + 1, Mk = Fk + 2;
            AddFace(Mj, Fj, Fk);
            AddFace(Mj, Fk, Mk);
            AddFace(Tj, Mj, Mk);
            AddFace(Tj, Mk, Tk);
        }
    }
    return 1;
}

void CSprayLightRayMesh::DrawRays() const
{
    // State changes have to come before glBegin, as OpenGL does not allow them inside the pair.
    glDisable(GL_AUTO_NORMAL);
    glDisable(GL_NORMALIZE);
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glBegin(GL_TRIANGLES);
    glColor4ub(255, 255, 255, 255);
    for (const CMeshFace& face : m_faces)
        for (int k = 0; k < face.count; ++k) {
            const CVertex3D& v = m_vertices[static_cast<size_t>(face.indices[k])];
            glColor4f(v.normal.x, v.normal.y, v.normal.z, v.normal.w);
            glVertex3f(v.position.x, v.position.y, v.position.z);
        }
    glEnd();
}
