#pragma once

// The rays of "Spray Light": from every point of the object's flattened outlines a ribbon runs
// in one direction, transparent at the outline, in the light colour at the fade point and
// transparent again at its tip. Each point owns a foot, a tip and a fade vertex; the normal slot
// of a vertex holds its colour (red, green, blue, alpha in x, y, z, w). Lives for one draw.

#include "fx3d/Mesh3DRenderer.h"

#include <cstdint>

class CShapeSet;

class CSprayLightRayMesh : public CMesh3DRenderer {
public:
    // Three vertices per outline point and four faces joining it to the next point, the last
    // point to the first of its outline. Returns 1.
    int Build() override;
    // The faces as smooth-shaded coloured triangles; leaves GL_AUTO_NORMAL, GL_NORMALIZE and
    // GL_DEPTH_TEST off.
    void DrawRays() const;

    const CShapeSet* outline = nullptr;
    uint32_t colour = 0x32FF0000u;
    float longitude = 0.0f;
    float latitude = 0.0f;
    float rayLength = 25.0f;
    float fadePoint = 0.01f;
};
