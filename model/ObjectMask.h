#pragma once

// The cut-out of an object's finished picture: a path whose inside is kept (an empty path keeps
// everything), an optional mask picture with its strength, and the soft edge along the path.

#include "geometry/BezierPath.h"

#include <cstdint>
#include <string>

class CArchive;

class CObjectMask {
public:
    CObjectMask() = default;
    CObjectMask(const CObjectMask& other) { CopyFrom(other); }
    CObjectMask& operator=(const CObjectMask& other)
    {
        CopyFrom(other);
        return *this;
    }

    void CopyFrom(const CObjectMask& other);
    // Softness, mask word, file name, transparency (read from build 66 on), path. A damaged
    // record fails through the archive's error.
    void Serialize(CArchive& ar);
    // This mask becomes a's with the transparency, softness and path blended towards b's.
    void Tween(const CObjectMask& a, const CObjectMask& b, float t);

    std::int32_t softness = 20;
    std::int32_t maskWord = 0;  // kept with the record; nothing reads it
    std::string maskFile;
    CBezierPath path;
    float transparency = 0.5f;  // strength of the mask picture, 0..1
};

constexpr int kMaskTransparencyBuild = 66;
