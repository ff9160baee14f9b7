/*
 * Turns a rectangle into eight grab points and tests a point against them, handles before
 * interior.
 */
#include "tools/RectHandles.h"

#include "model/Scene.h"

void GetRectHandlePoints(const RECT* rect, POINT points[8])
{
    points[0] = POINT{rect->left, rect->top};
    points[1] = POINT{rect->right, rect->top};
    points[2] = POINT{rect->right, rect->bottom};
    points[3] = POINT{rect->left, rect->bottom};
    for (int i = 0; i < 4; ++i) {
        const POINT& a = points[i];
        // The modulo closes the ring: i = 3 pairs bottom-left with top-left for point 7.
        const POINT& b = points[(i + 1) % 4];
        points[4 + i] = POINT{(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
}

BOOL HitTestFrameRect(const RECT& rect, POINT point, CSceneHitRecord& hit)
{
    hit.code = 10;
    POINT points[8];
    GetRectHandlePoints(&rect, points);
    for (int i = 0; i < 8; ++i) {
        // The empty box grows to 8 by 8: a handle at x = 100 takes 96 to 103.
        CRect box(points[i].x, points[i].y, points[i].x, points[i].y);
        box.InflateRect(4, 4);
        if (box.PtInRect(point)) {
            hit.code = 13;
            hit.index = i;
            return TRUE;
        }
    }
    if (CRect(rect).PtInRect(point)) hit.code = 15;
    return hit.code != 10;
}
