#pragma once

// The surfaces of "Cylinder" and "Sphere", built in eye space so that their first column (the
// cylinder) or first vertex (the sphere) lies on the object's plane z = -eye depth whatever the
// bend, then turned.

#include "fx3d/Mesh3DRenderer.h"

class CCylinderMesh : public CMesh3DRenderer {
public:
    int Build() override { return 1; }
    // fraction 0 bends the picture by 0.2 radians, 0.5 closes one turn, 1 wraps it twice.
    int BuildCylinder(float fraction, const CVector3f& rotation);
};

class CSphereMesh : public CMesh3DRenderer {
public:
    int Build() override { return 1; }
    // fraction 0 is nearly flat, 1 spans half a turn both ways (a hemisphere for a square).
    int BuildSphere(float fraction, const CVector3f& rotation);
};

// Rotation about y, then x, then z, by angles in degrees.
class CTransform3f;
CTransform3f RotationYXZ(const CVector3f& degrees);
// Maps every texture coordinate into the texture range, turns every position and moves it by
// `shift` along z.
void TurnAndShift(CMesh3DRenderer& mesh, const CVector3f& rotation, float shift);
