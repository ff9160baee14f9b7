#pragma once

// A shine over the decoration's area (kind 7), lit by one light that files do not keep.

#include "formfx/Light.h"
#include "model/SurfaceStyle.h"

class CShineStyle : public CSurfaceStyle {
public:
    CShineStyle() { kind = kShine; }

    std::unique_ptr<CSurfaceStyle> Clone() const override;
    // Kind, the three values, the radius; the light is not stored, a read style keeps its own.
    void Serialize(CArchive& ar) override;

    std::int32_t values[3] = {0, 0, 0};
    CLight light;
    float radius = 12.0f;
};
