#pragma once

// Kind 1, "Circle": the ramp runs outward from the centre (width / 2, height / 2).

#include "paint/GradientRenderer.h"

class CRadialGradientRenderer : public CGradientRenderer {
public:
    DWORD GetColor(int x, int y) const override;
    bool Build(const CGradient& gradient, int width, int height) override;
    int GetRampLength(const CGradient& gradient, int width, int height) const override;

    POINT GetCenter() const { return m_center; }

private:
    POINT m_center{};
};
