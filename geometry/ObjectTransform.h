#pragma once

// The placement of one graphic object: scale about the local origin, rotation by `angle`
// degrees about the anchor (in scaled local units), then translation by `position`. The full
// matrix appends the canvas view transform; the local matrix leaves it out. The drag edits take
// mouse points in view coordinates.

#include "geometry/AffineMatrix.h"
#include "geometry/FPoint.h"
#include "platform/WinTypes.h"

class CArchive;

class CObjectTransform {
public:
    CFPoint position{0.0f, 0.0f};
    CFPoint anchor{0.0f, 0.0f};
    float angle = 0.0f;
    CFPoint scale{1.0f, 1.0f};
    // Carried, copied and stored with the record; nothing here computes with them.
    CFPoint extra1{0.0f, 0.0f};
    CFPoint extra2{0.0f, 0.0f};

    CObjectTransform() = default;

    void Assign(const CObjectTransform& t) { *this = t; }
    // Exact equality of position, scale, angle and anchor.
    bool Equals(const CObjectTransform& t) const;

    // m = m x S x T(-anchor) x R(angle) x T(anchor) x T(position) x view.
    void GetMatrix(CAffineMatrix& m) const;
    // The same without the view transform.
    void GetLocalMatrix(CAffineMatrix& m) const;

    POINT MapPoint(const POINT& in, bool inverse) const;
    POINT MapFPointToPoint(const CFPoint& in, bool inverse) const;
    POINT MapLocalFPointToPoint(const CFPoint& in, bool inverse) const;
    CFPoint MapFPoint(const CFPoint& in, bool inverse) const;

    // Eleven 4-byte floats: position, extra2, extra1, scale, angle, anchor.
    void Serialize(CArchive& ar);

    // this = a blended with b at t (values that are equal in both are copied exactly);
    // extra1 and extra2 are left alone.
    void Interpolate(const CObjectTransform& a, const CObjectTransform& b, float t);

    // Drag edits, points in view coordinates.
    void Move(const POINT& from, const POINT& to);
    // Moves the anchor and recomputes the position so that the object stays where it is.
    void MoveAnchor(const POINT& from, const POINT& to);
    // Adds the signed angle between from and to as seen from the position; a point on the
    // position gives no angle and leaves it unchanged.
    void RotateByDrag(const POINT& from, const POINT& to);
    // corners: the local bounds' corners 0-3 (top-left, top-right, bottom-right, bottom-left)
    // and the rotation handle, in view coordinates; converted to scene coordinates in place.
    // Handles 0-3 drag a corner, 5-8 the middle of an edge. Bounds without width or height
    // leave the transform unchanged.
    void ScaleByHandle(CFPoint corners[5], int handle, const POINT& from, const POINT& to);
};
