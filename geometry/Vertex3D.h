#pragma once

// A vertex of the 3D meshes of the form and 3D effects.

#include "geometry/FPoint.h"
#include "geometry/Vector3f.h"

class CVertex3D {
public:
    CVector3f position;
    CVector3f normal;
    CFPoint uv;

    void Copy(const CVertex3D& v)
    {
        position.Copy(v.position);
        normal.Copy(v.normal);
        uv = v.uv;
    }
};

// out = (1 - t) a + t b for position, normal and uv; the blended normal is not renormalised and
// out's fourth words stay as they were.
void LerpVertex(const CVertex3D& a, const CVertex3D& b, CVertex3D& out, float t);
