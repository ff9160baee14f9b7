#pragma once

// One light: whether it is on, its kind, where it is and its colour. Lit effects, the lighting
// surface styles and the eye and light dialog hold and copy these by value.

#include "geometry/Vector3f.h"

#include <cstdint>

class CArchive;

class CLight {
public:
    CLight() = default;

    // Type, position x, y, z, red, green, blue, enabled (the last only from build 56 on; older
    // files keep the value the holder set).
    void Serialize(CArchive& ar);

    // Off until a holder switches it on.
    int32_t enabled = 0;
    int32_t type = 2;
    CVector3f position{0.0f, 0.0f, 1.0f, 1.0f};
    float red = 0.75f;
    float green = 0.75f;
    float blue = 0.75f;
};
