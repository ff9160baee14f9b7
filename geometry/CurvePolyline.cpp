/*
 * Scans the edges in order and interpolates on the first that spans x, so a shared vertex uses the
 * earlier edge.
 */
#include "geometry/CurvePolyline.h"

float CCurvePolyline::Evaluate(float x) const
{
    for (int i = 0; i + 1 < points.GetSize(); ++i) {
        const CFPoint& a = points[i];
        const CFPoint& b = points[i + 1];
        if (a.x <= x && x <= b.x) {
            if (b.x == a.x) return a.y;
            return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
    }
    return 0.0f;
}
