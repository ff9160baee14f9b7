#pragma once

// A colour ramp laid over the decoration's area by a radial profile of its depth (kind 5).

#include "model/SurfaceStyle.h"
#include "paint/Gradient.h"

class CGradientStyle : public CSurfaceStyle {
public:
    CGradientStyle() { kind = kGradient; }

    std::unique_ptr<CSurfaceStyle> Clone() const override;
    // Profile, reserved, factor, then the ramp. The record has no kind: the class is kind 5.
    void Serialize(CArchive& ar) override;
    // Only between two gradient styles of one kind: every field from a, the ramp blended.
    void Tween(const CSurfaceStyle& a, const CSurfaceStyle& b, float t) override;

    // 0 "Liner", 1 "Circle Up", 2 "Circle Down", 3 "Smooth".
    std::int32_t profile = 0;
    CGradient ramp;
    std::int32_t reserved = 0;
    float factor = 35.0f;
};
