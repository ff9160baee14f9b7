#include "fx3d/Rotate3DMesh.h"

#include "geometry/Transform3f.h"

CVector3f CCardMesh::CentrePoint() const
{
    return CVector3f((m_centre.x - 0.5f) * m_worldWidth, (m_centre.y - 0.5f) * m_worldHeight, -m_eyeDepth);
}

void CCardMesh::PlaceAndTurn()
{
    PlaceVertices();
    // The turn is about the centre point where it lies on the canvas, the point the edit overlay
    // marks: an object away from the canvas middle turns about its own point, not about one on
    // the eye axis.
    CVector3f centre = CentrePoint();
    PlaceVertex(centre);
    const CTransform3f turn = TurnAbout(centre, m_rotation);
    for (CVertex3D& v : m_vertices) {
        CVector3f p;
        turn.MapPoint(v.position, p);
        v.position.Copy(p);
    }
}

int CScrollRotateMesh::Build()
{
    Clear();
    const bool across = m_direction == kLeftToRight || m_direction == kRightToLeft;
    const float S = across ? m_worldWidth : m_worldHeight;
    if (!(S > 0.0f)) return 1; // the fractions divide by the axis's size
    const float w = m_worldWidth * 0.5f, h = m_worldHeight * 0.5f;
    CVertex3D T[4];
    const struct {
        float x, y, s, t;
    } corners[4] = {{-w, -h, 0.0f, 1.0f}, {w, -h, 1.0f, 1.0f}, {w, h, 1.0f, 0.0f}, {-w, h, 0.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        T[i].position.Set(corners[i].x, corners[i].y, -m_eyeDepth);
        T[i].normal.Set(0.0f, 0.0f, 1.0f);
        T[i].uv = CFPoint(corners[i].s, corners[i].t);
    }
    const float a = m_length * S;
    const bool forward = m_direction == kLeftToRight || m_direction == kTopToBottom;
    const float c = (S + a) * (forward ? m_position : 1.0f - m_position);
    const float s0 = c >= a ? (c - a) / S : 0.0f;
    const float s1 = c <= S ? c / S : 1.0f;
    const float shift = a - c;
    CVertex3D V[4];
    if (across) {
        LerpVertex(T[0], T[1], V[0], s0);
        LerpVertex(T[0], T[1], V[1], s1);
        LerpVertex(T[3], T[2], V[2], s1);
        LerpVertex(T[3], T[2], V[3], s0);
    } else {
        LerpVertex(T[0], T[3], V[0], s0);
        LerpVertex(T[0], T[3], V[3], s1);
        LerpVertex(T[1], T[2], V[1], s0);
        LerpVertex(T[1], T[2], V[2], s1);
    }
    for (CVertex3D& v : V) {
        if (across)
            v.position.x += shift;
        else
            v.position.y += shift;
        v.uv = CFPoint(MapU(v.uv.x), MapV(v.uv.y));
        Append(v);
    }
    AddFace(0, 1, 2);
    AddFace(2, 3, 0);
    return 1;
}
