/*
 * Moves a float rectangle to and from the integer Win32 RECT and POINT, and blends, orders and
 * builds such rectangles. The conversions are plain casts, so going back to integers drops the
 * fraction: an edge at -1.5 becomes -1.
 */
#include "geometry/FRect.h"

#include <utility>

void CFRect::FromRect(const RECT& r)
{
    Set(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
        static_cast<float>(r.bottom));
}

void CFRect::ToRect(RECT& out) const
{
    out.left = static_cast<LONG>(left);
    out.top = static_cast<LONG>(top);
    out.right = static_cast<LONG>(right);
    out.bottom = static_cast<LONG>(bottom);
}

void CFRect::Offset(const POINT& p)
{
    OffsetByFPoint(CFPoint(p));
}

void CFRect::TopLeftPoint(POINT& out) const
{
    out.x = static_cast<LONG>(left);
    out.y = static_cast<LONG>(top);
}

void CFRect::BottomRightPoint(POINT& out) const
{
    out.x = static_cast<LONG>(right);
    out.y = static_cast<LONG>(bottom);
}

void CFRect::Lerp(const CFRect& a, const CFRect& b, float t)
{
    left = a.left + (b.left - a.left) * t;
    right = a.right + (b.right - a.right) * t;
    top = a.top + (b.top - a.top) * t;
    bottom = a.bottom + (b.bottom - a.bottom) * t;
}

void CFRect::Normalize()
{
    // Each axis is ordered by itself: left 10 and right 4 become 4 and 10, whatever top and bottom
    // hold.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

void GetPointsBoundRect(CFRect& out, const CFPoint* points, int n)
{
    // With no points, out keeps what it held.
    if (n < 1 || !points) return;
    // Starting from the first point keeps the origin out of the bounds: x values 5 and 9 give 5 to
    // 9.
    out.left = out.right = points[0].x;
    out.top = out.bottom = points[0].y;
    for (int i = 1; i < n; ++i) {
        const CFPoint& p = points[i];
        if (p.x < out.left) out.left = p.x;
        if (p.x > out.right) out.right = p.x;
        if (p.y < out.top) out.top = p.y;
        if (p.y > out.bottom) out.bottom = p.y;
    }
}
