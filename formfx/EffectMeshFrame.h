#pragma once

// What the simple mesh effects copy from the effect into their mesh: the texture rectangle as
// size and centre, and the texture range; and the two ways of mapping a normalised texture
// coordinate (s across from the image's left edge, t down or up) into that range.

#include "geometry/FPoint.h"
#include "platform/WinTypes.h"

struct CEffectMeshFrame {
    float width = 0.0f, height = 0.0f;
    float uMin = 0.0f, uMax = 1.0f, vMin = 0.0f, vMax = 1.0f;
    float centreX = 0.0f, centreY = 0.0f;

    static CEffectMeshFrame Of(const RECT& rect, float uMin, float uMax, float vMin, float vMax)
    {
        CEffectMeshFrame f;
        f.width = static_cast<float>(rect.right - rect.left);
        f.height = static_cast<float>(rect.bottom - rect.top);
        f.centreX = static_cast<float>(rect.left + rect.right) * 0.5f;
        f.centreY = static_cast<float>(rect.top + rect.bottom) * 0.5f;
        f.uMin = uMin;
        f.uMax = uMax;
        f.vMin = vMin;
        f.vMax = vMax;
        return f;
    }

    // The builders divide by the width and the height: a rectangle without area builds an empty
    // mesh and draws nothing.
    bool IsEmpty() const { return !(width > 0.0f) || !(height > 0.0f); }

    // t = 0 is the image's top row.
    CFPoint MapDirect(float s, float t) const { return {uMin + s * (uMax - uMin), vMin + t * (vMax - vMin)}; }
    // t = 1 is the image's top row.
    CFPoint MapFlipped(float s, float t) const { return {uMin + s * (uMax - uMin), vMin + (1.0f - t) * (vMax - vMin)}; }
};
