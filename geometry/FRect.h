#pragma once

// A float rectangle, stored x range first (left, right, top, bottom). Only Normalize orders the
// edges; every other operation keeps whatever order it is given.

#include "geometry/FPoint.h"
#include "platform/WinTypes.h"

class CFRect {
public:
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    CFRect() = default;

    // Arguments in the usual left, top, right, bottom order.
    void Set(float l, float t, float r, float b) { left = l; top = t; right = r; bottom = b; }
    void FromRect(const RECT& r);
    // Each edge truncated toward zero.
    void ToRect(RECT& out) const;

    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    CFPoint GetCenter() const { return {(left + right) / 2.0f, (top + bottom) / 2.0f}; }
    // Edges included.
    bool Contains(float x, float y) const { return left <= x && x <= right && top <= y && y <= bottom; }
    bool ContainsInt(int x, int y) const { return Contains(static_cast<float>(x), static_cast<float>(y)); }
    bool Equals(const CFRect& r) const
    {
        return left == r.left && right == r.right && top == r.top && bottom == r.bottom;
    }

    void Inflate(float dx, float dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void Offset(const POINT& p);
    void OffsetByFPoint(const CFPoint& p) { left += p.x; right += p.x; top += p.y; bottom += p.y; }
    CFPoint TopLeft() const { return {left, top}; }
    void TopLeftPoint(POINT& out) const;
    void BottomRightPoint(POINT& out) const;
    // this = a + (b - a) t, edge by edge.
    void Lerp(const CFRect& a, const CFRect& b, float t);
    void Normalize();
};

// The bounding rectangle of n points (n at least 1).
void GetPointsBoundRect(CFRect& out, const CFPoint* points, int n);
