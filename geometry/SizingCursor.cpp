#include "geometry/SizingCursor.h"

#include <cmath>

int GetSizingCursorForAngle(float degrees)
{
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    a += 22.5f;
    if (a >= 360.0f) a -= 360.0f;
    if ((a >= 0.0f && a < 45.0f) || (a >= 180.0f && a < 225.0f)) return SizingCursorWE;
    if ((a >= 45.0f && a < 90.0f) || (a >= 225.0f && a < 270.0f)) return SizingCursorNESW;
    if ((a >= 90.0f && a < 135.0f) || (a >= 270.0f && a < 315.0f)) return SizingCursorNS;
    return SizingCursorNWSE;
}
