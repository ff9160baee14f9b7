#pragma once

// The mesh of "BlockScale Form": the rectangle cut into H x V blocks, each shrunk about its own
// centre by the scale factor while it keeps showing its whole part of the picture.

#include "geometry/Mesh2D.h"

class CBlockMesh : public CMesh2D {
public:
    float scale = 1.0f;
    int32_t H = 4;
    int32_t V = 4;
    float width = 0.0f, height = 0.0f;
    float uMin = 0.0f, uMax = 1.0f, vMin = 0.0f, vMax = 1.0f;
    float centreX = 0.0f, centreY = 0.0f;

    // Four corner vertices and two triangles per block.
    int Build() override;
};
