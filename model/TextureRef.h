#pragma once

// A reference to a texture picture with its strength and size: the mask and material of a
// decoration set, and the shape texture, texture and tone of a brush.

#include <cstdint>
#include <string>

class CArchive;

class CTextureRef {
public:
    // Degree, path (from build 29), size (from build 50), then scale (from build 51); a reader
    // leaves the fields older files lack as they were.
    void Serialize(CArchive& ar);

    bool operator==(const CTextureRef& other) const = default;

    // A flag to the painting code: for a brush's tone it is "Reverse" (invert the picture).
    std::int32_t scale = 1;
    // Strength: a factor 0..1 for decorations and the brush's shape texture, a percentage for
    // the brush's texture and tone.
    float degree = 0.5f;
    // Size in percent.
    float size = 100.0f;
    std::string path;
};

constexpr int kTextureRefDegreeBuild = 29;
constexpr int kTextureRefSizeBuild = 50;
constexpr int kTextureRefScaleBuild = 51;
