#pragma once

// A 3 x 3 float matrix in the row-vector convention: a point is a row vector multiplied from the
// left, so A.Multiply(B) gives a matrix that applies A first and B second.
// m[0..8] row after row: x' = m[0] x + m[3] y + m[6], y' = m[1] x + m[4] y + m[7]; m[6], m[7]
// are the translation and the third column stays 0, 0, 1.

#include "geometry/FPoint.h"
#include "platform/WinTypes.h"

class CAffineMatrix {
public:
    float m[9];

    // The identity.
    CAffineMatrix() { SetIdentity(); }
    static CAffineMatrix Identity() { return CAffineMatrix(); }

    void SetIdentity();
    void Copy(const CAffineMatrix& other) { *this = other; }
    // this = this x other.
    void Multiply(const CAffineMatrix& other);
    // Sets (not multiplies) a rotation by degrees; positive turns +x toward +y.
    void SetRotate(float degrees);
    void SetTranslate(const CFPoint& t);
    void SetScale(const CFPoint& s);
    // The identity, then a shear x' = x + k.x y, then a shear y' = k.y x + y.
    void SetShear(const CFPoint& k);

    void MapPoint(const CFPoint& in, CFPoint& out) const;
    CFPoint MapPointValue(const CFPoint& in) const;
    // Converted to float, mapped, truncated toward zero.
    POINT MapIntPoint(const POINT& in) const;
    void MapIntPoint(const POINT& in, POINT& out) const { out = MapIntPoint(in); }

    // In place. m[0] and m[4] closer to 0 than 0.001 are first pushed out to -0.001 or +0.001,
    // and stay so even when the inversion then fails. Returns 1, or 0 for a singular matrix,
    // which keeps its (pushed-out) values.
    int Invert();
};
