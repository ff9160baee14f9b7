/*
 * Folds opposite directions onto one of four double-headed cursors.
 */
#include "geometry/SizingCursor.h"

#include <cmath>

UINT GetSizingCursorForAngle(float degrees)
{
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    a += 22.5f;
    // 350 becomes 372.5 and wraps to 12.5, landing in the same bucket as 0.
    if (a >= 360.0f) a -= 360.0f;
    if ((a >= 0.0f && a < 45.0f) || (a >= 180.0f && a < 225.0f)) return IDC_SIZEWE;
    if ((a >= 45.0f && a < 90.0f) || (a >= 225.0f && a < 270.0f)) return IDC_SIZENESW;
    if ((a >= 90.0f && a < 135.0f) || (a >= 270.0f && a < 315.0f)) return IDC_SIZENS;
    return IDC_SIZENWSE;
}
