#pragma once

// A shadow of the object's area: dropped, offset, or cast in perspective from an eye point.

#include "geometry/Vector3f.h"
#include "model/Decoration.h"

class CShadowDecoration : public CDecoration {
public:
    enum Type { kDrop = 0, kOffset = 1, kCast = 2 };

    CShadowDecoration();

    std::unique_ptr<CDecoration> Clone() const override;
    // The base record, type, length, direction, eye (from build 31).
    void Serialize(CArchive& ar) override;
    // Only between two shadows: the base fields, length, direction and eye; the type stays.
    void Tween(const CDecoration& a, const CDecoration& b, float t) override;

    std::int32_t type = kDrop;
    float length = 2.0f;        // the distance
    float direction = 315.0f;   // degrees
    CVector3f eye{0.5f, 0.5f, 10.0f};  // perspective of a cast shadow
};

constexpr int kShadowEyeBuild = 31;
