#pragma once

// The mesh of "Rotate Circle": the whole picture wrapped once around a closed ring about the
// rectangle's centre, its top row on the outer circle; the amount (0..1) turns the ring.

#include "formfx/EffectMeshFrame.h"
#include "geometry/Mesh2D.h"

class CRotateCircleMesh : public CMesh2D {
public:
    float amount = 0.0f;
    CEffectMeshFrame frame;

    // Builds nothing: the ring needs its inner radius.
    int Build() override { return 1; }
    // n + 1 vertex pairs from the start angle once around; the first and the last lie on the
    // same place, carrying the picture's left and right edges.
    int BuildRing(float radius);
};
