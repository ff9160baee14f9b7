#pragma once

// Tapers a rectangle: with a positive fx the top edge widens and the bottom edge narrows by
// the factor while the middle line stays; fy acts likewise from left to right. Lives on the
// stack of its user.

#include "geometry/FPoint.h"
#include "platform/WinTypes.h"

class CTaperMapper {
public:
    virtual void Init(float fx, float fy, const RECT& r);
    virtual void Map(CFPoint& out, const CFPoint& in);

private:
    float m_fx = 0.0f;
    float m_fy = 0.0f;
    RECT m_rect{};
};
