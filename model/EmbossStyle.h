#pragma once

// The "Concave Convex" relief (kinds 1 and 6): a height map from the decoration's area, lit from
// a direction in a colour. The emboss image effect keeps the same record.

#include "model/SurfaceStyle.h"
#include "platform/WinTypes.h"

class CEmbossStyle : public CSurfaceStyle {
public:
    CEmbossStyle() { kind = kEmboss; }

    std::unique_ptr<CSurfaceStyle> Clone() const override;
    // Kind, height, bright (from build 46), direction, softness, colour.
    void Serialize(CArchive& ar) override;
    // Only between two emboss styles of one kind: height, direction and softness blend as
    // integers, the colour per channel; kind and bright stay.
    void Tween(const CSurfaceStyle& a, const CSurfaceStyle& b, float t) override;

    std::int32_t height = 5;
    std::int32_t direction = 45;  // degrees
    std::int32_t softness = 3;
    DWORD colour = 0xffffff00;
    std::int32_t bright = 0;
};

constexpr int kEmbossBrightBuild = 46;
