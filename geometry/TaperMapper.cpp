/*
 * Shifts x by the point's height in the rectangle, then y by the shifted x; the rectangle needs
 * non-zero width and height.
 */
#include "geometry/TaperMapper.h"

void CTaperMapper::Init(float fx, float fy, const RECT& r)
{
    m_fx = fx;
    m_fy = fy;
    m_rect = r;
}

void CTaperMapper::Map(CFPoint& out, const CFPoint& in)
{
    const float left = static_cast<float>(m_rect.left), right = static_cast<float>(m_rect.right);
    const float top = static_cast<float>(m_rect.top), bottom = static_cast<float>(m_rect.bottom);
    // With 0..100 both ways and fx 0.1, corner (0, 0) goes to x = -10.
    const float x = in.x + (2.0f * (in.y - top) / (bottom - top) - 1.0f) * (left + right - 2.0f * in.x) * m_fx;
    const float y = in.y + (2.0f * (x - left) / (right - left) - 1.0f) * (top + bottom - 2.0f * in.y) * m_fy;
    out.Set(x, y);
}
