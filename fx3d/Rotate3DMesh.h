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

// The strip of "Scroll With Rotate 3D": the part of the picture that shows through a window of
// length L (a fraction of the scroll axis's size S) at the start of the axis, for the scroll
// position P; the window lies within -S/2 .. -S/2 + L S whatever P.
class CScrollRotateMesh : public CCardMesh {
public:
    enum Direction : int32_t { kLeftToRight, kRightToLeft, kTopToBottom, kBottomToTop };

    void SetScroll(float length, float position, int32_t direction)
    {
        m_length = length;
        m_position = position;
        m_direction = direction;
    }
    int Build() override;

private:
    float m_length = 0.5f;
    float m_position = 0.5f;
    int32_t m_direction = kLeftToRight;
};
