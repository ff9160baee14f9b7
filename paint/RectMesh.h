#pragma once

// A textured quad over a float rectangle: the mesh of "No Form FX", of the painter's selection
// and of the special effects. The top edge shows v0 of the texture range and the bottom edge v1.

#include "geometry/Mesh2D.h"

#include <memory>

class CRectMesh : public CMesh2D {
public:
    CRectMesh() = default;

    void SetRect(float l, float t, float r, float b);
    void SetRanges(float uMin, float uMax, float vMin, float vMax);
    // Four corners (left-top, left-bottom, right-bottom, right-top) and the triangles (0, 1, 2)
    // and (2, 3, 0).
    int Build() override;
    // A built mesh over an image rectangle with its texture ranges: the plain textured quad of
    // the effects that draw the object flat.
    static std::unique_ptr<CRectMesh> Over(const RECT& rect, float uMin, float uMax, float vMin, float vMax);

    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    float u0 = 0.0f, u1 = 1.0f;
    float v0 = 0.0f, v1 = 1.0f;
};
