#pragma once

// The card of "Rotate 3D" (and the strip of "Scroll With Rotate 3D"): a flat quad put on the
// canvas and then turned in eye space about a centre point given as fractions of its size.

#include "fx3d/Mesh3DRenderer.h"

class CCardMesh : public CMesh3DRenderer {
public:
    // centre in fractions 0..1 of the width and height (0, 0 the lower left corner), rotation
    // in degrees.
    void SetCentreRotation(const CFPoint& centre, const CVector3f& rotation)
    {
        m_centre = centre;
        m_rotation.Copy(rotation);
    }
    // The centre point in eye space before placement.
    CVector3f CentrePoint() const;
    // Every vertex put on the canvas, then turned about the placed centre point; no face sort.
    void PlaceAndTurn();

protected:
    CFPoint m_centre{0.5f, 0.5f};
    CVector3f m_rotation{0.0f, 0.0f, 0.0f};
};

class CRotate3DMesh : public CCardMesh {
public:
    int Build() override
    {
        BuildCard();
        return 1;
    }
};
