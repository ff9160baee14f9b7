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
