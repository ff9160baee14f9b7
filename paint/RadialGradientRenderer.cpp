/*
 * Colours a pixel by its straight-line distance from the box centre, along a ramp sized to reach
 * the corners.
 */
#include "paint/RadialGradientRenderer.h"

#include <cmath>

int CRadialGradientRenderer::GetRampLength(const CGradient&, int width, int height) const
{
    const long long w = width, h = height;
    const long long c = static_cast<long long>(std::hypot(static_cast<double>(w), static_cast<double>(h)));
    // Half the diagonal, rounded up: 10 by 10 gives c = 14, and as 196 < 200, (14 + 1 + 1) / 2 =
    // 8.
    return static_cast<int>((c + 1 + (c * c < w * w + h * h ? 1 : 0)) / 2);
}

bool CRadialGradientRenderer::Build(const CGradient& gradient, int width, int height)
{
    m_center = POINT{width / 2, height / 2};
    return CGradientRenderer::Build(gradient, width, height);
}

DWORD CRadialGradientRenderer::GetColor(int x, int y) const
{
    const long long dx = x - m_center.x, dy = y - m_center.y;
    return RampColor(static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
}
