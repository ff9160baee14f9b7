/*
 * Maps pixels to ramp positions along a straight direction. Build makes the ramp and then one
 * table for columns and one for rows; GetColor and RenderRow add the two entries and look the sum
 * up, so no pixel needs trigonometry.
 */
#include "paint/LinearGradientRenderer.h"

#include <cmath>

int CLinearGradientRenderer::GetRampLength(const CGradient& gradient, int width, int height) const
{
    float d = gradient.direction;
    // Folds the direction into 0..90, 300 to 60 and 135 to 45, because opposite and mirrored
    // directions span the same length. A 100 x 50 area needs 100 entries at 0 degrees and 50 at
    // 90.
    if (d > 180.0f) d = 360.0f - d;
    if (d > 90.0f) d = 180.0f - d;
    const float a = d * 0.017453292f;
    return static_cast<int>(static_cast<float>(width) * std::fabs(std::cos(a)) +
                            static_cast<float>(height) * std::fabs(std::sin(a)) + 0.5f);
}

bool CLinearGradientRenderer::Build(const CGradient& gradient, int width, int height)
{
    // Comes first because BuildTables reads the size and gradient that the base class stores.
    if (!CGradientRenderer::Build(gradient, width, height)) return false;
    BuildTables();
    return true;
}

void CLinearGradientRenderer::BuildTables()
{
    const int w = m_width, h = m_height;
    m_col.assign(static_cast<std::size_t>(std::max(w, 0)), 0.0f);
    m_row.assign(static_cast<std::size_t>(std::max(h, 0)), 0.0f);
    float d = m_gradient.direction;
    if (d >= 360.0f) d = 0.0f;
    // The axis directions use whole pixel steps without sine or cosine residue. At 0 and 180 the
    // row table stays 0, so RowRepeats holds for each row after the first.
    if (d == 0.0f) {
        for (int x = 0; x < w; ++x) m_col[x] = static_cast<float>(x);
    } else if (d == 180.0f) {
        for (int x = 0; x < w; ++x) m_col[x] = static_cast<float>(w - 1 - x);
    } else if (d == 90.0f) {
        for (int y = 0; y < h; ++y) m_row[y] = static_cast<float>(h - 1 - y);
    } else if (d == 270.0f) {
        for (int y = 0; y < h; ++y) m_row[y] = static_cast<float>(y);
    } else {
        const double a = static_cast<double>(d) * 3.1415925 * 0.005555555555555556;
        const float s = static_cast<float>(std::sin(a)), c = static_cast<float>(std::cos(a));
        for (int y = 0; y < h; ++y)
            m_row[y] = s > 0.0f ? static_cast<float>(h - 1 - y) * s : static_cast<float>(y + 1) * std::fabs(s);
        for (int x = 0; x < w; ++x)
            m_col[x] = c > 0.0f ? static_cast<float>(x) * c : static_cast<float>(w - x) * std::fabs(c);
    }
}

DWORD CLinearGradientRenderer::GetColor(int x, int y) const { return RampColor(m_col[x] + m_row[y]); }

void CLinearGradientRenderer::RenderRow(int y, DWORD* out) const
{
    const DWORD* ramp = m_ramp.data();
    const int last = static_cast<int>(m_ramp.size()) - 2;
    const float row = m_row[y];
    const float* col = m_col.data();
    for (int x = 0; x < m_width; ++x) out[x] = RampColorAt(ramp, last, col[x] + row);
}
