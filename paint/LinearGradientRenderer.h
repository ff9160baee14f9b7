#pragma once

// Kind 0, "Line": the ramp runs along the direction, counted counterclockwise from +x with y up
// the screen. A pixel's position is a column term plus a row term, both tabled once per build.

#include "paint/GradientRenderer.h"

#include <vector>

class CLinearGradientRenderer : public CGradientRenderer {
public:
    DWORD GetColor(int x, int y) const override;
    void RenderRow(int y, DWORD* out) const override;
    bool RowRepeats(int y) const override { return y > 0 && m_row[y] == m_row[y - 1]; }
    bool Build(const CGradient& gradient, int width, int height) override;
    int GetRampLength(const CGradient& gradient, int width, int height) const override;

private:
    void BuildTables();

    std::vector<float> m_col;
    std::vector<float> m_row;
};
