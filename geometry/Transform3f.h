#pragma once

// A 4 x 4 float matrix of the 3D effects, row-vector convention, angles in radians.
// x' = m[0] x + m[4] y + m[8] z + m[12], likewise y' and z'; m[12..14] are the translation and
// the fourth column takes no part in mapping.

#include "geometry/Vector3f.h"

class CTransform3f {
public:
    float m[16];

    CTransform3f() { SetIdentity(); }

    void SetIdentity();
    // this = this x other.
    void Multiply(const CTransform3f& other);
    // this = this x Rx(ax) x Ry(ay) x Rz(az).
    void Rotate(float ax, float ay, float az);
    void SetTranslation(const CVector3f& t);
    void MapPoint(const CVector3f& in, CVector3f& out) const;
    // The linear part only, normalised unless the squared length is below 1e-8.
    void MapNormal(const CVector3f& in, CVector3f& out) const;
};
