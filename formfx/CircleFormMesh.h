#pragma once

// The mesh of "Circle Form": the right part of the picture rolled up into a ring above its top
// edge, the left part flat. The amount (0..1) is the share of the width left flat.

#include "formfx/EffectMeshFrame.h"
#include "geometry/Mesh2D.h"

class CCircleFormMesh : public CMesh2D {
public:
    float amount = 0.0f;
    CEffectMeshFrame frame;

    // n + 2 vertex pairs along the arc and one pair on the left edge; n is chosen so that a
    // chord leaves the arc by at most 0.01 pixel.
    int Build() override;

    // What the last build chose: outer radius, sweep angle (radians) and n.
    float outerRadius = 0.0f;
    float sweep = 0.0f;
    int segments = 0;
};
