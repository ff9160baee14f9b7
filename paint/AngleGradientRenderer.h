#pragma once

// Kind 2, "Angle": the ramp sweeps clockwise around the centre from +x. Short circles near the
// centre cannot show every ramp entry, so the ramp is kept at power-of-two levels of detail
// (each level the pairwise average of the next finer one) and each radius reads the level that
// fits its circumference, blended with the next finer one.

#include "paint/GradientRenderer.h"

#include <vector>

class CAngleGradientRenderer : public CGradientRenderer {
public:
    DWORD GetColor(int x, int y) const override;
    bool Build(const CGradient& gradient, int width, int height) override;
    int GetRampLength(const CGradient& gradient, int width, int height) const override;

    int GetLevelCount() const { return static_cast<int>(m_levels.size()); }
    POINT GetCenter() const { return m_center; }

private:
    struct RadiusEntry {
        int level;
        float fraction;
        int size;
    };
    DWORD LevelColor(int level, float u) const;

    POINT m_center{};
    std::vector<std::vector<DWORD>> m_levels;
    std::vector<RadiusEntry> m_radii;
};
