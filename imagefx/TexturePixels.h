#pragma once

// What the procedural textures share: adding one value to a pixel's colour, the rotated and
// stretched texture coordinates, and their parameters' storage.

#include "platform/WinTypes.h"

#include "imagefx/TextureEffect.h"

#include <cmath>
#include <vector>

class CArchive;

// Adds v to the blue, green and red bytes of an 0xAARRGGBB pixel. Each sum is clamped to
// 0..255 before it becomes an integer (so +inf gives 255 and -inf 0); NaN adds nothing.
inline DWORD AddToColour(DWORD pixel, float v)
{
    if (std::isnan(v)) return pixel;
    auto channel = [v](DWORD c) {
        float sum = static_cast<float>(c) + v;
        sum = sum < 0.0f ? 0.0f : sum > 255.0f ? 255.0f : sum;
        return static_cast<DWORD>(sum);
    };
    return (pixel & 0xFF000000u) | (channel((pixel >> 16) & 0xFF) << 16) | (channel((pixel >> 8) & 0xFF) << 8) |
           channel(pixel & 0xFF);
}

constexpr float kTexturePi = 3.1415925f;
constexpr float kTextureRadiansPerDegree = 0.017453292f;

// Column j and row i turned by the direction and divided by the scale along u and by
// scale x stretch along v.
struct CTextureAxes {
    CTextureAxes(float directionDegrees, float scaleU, float scaleV)
        : cosine(std::cos(directionDegrees * kTextureRadiansPerDegree)),
          sine(std::sin(directionDegrees * kTextureRadiansPerDegree)), su(scaleU), sv(scaleV)
    {
    }
    // A zero scale would divide by zero: such a texture leaves the image as it is.
    bool Usable() const { return su != 0.0f && sv != 0.0f && std::isfinite(su) && std::isfinite(sv); }
    float U(float j, float i) const { return (cosine * j + sine * i) / su; }
    float V(float j, float i) const { return (-sine * j + cosine * i) / sv; }

    float cosine, sine, su, sv;
};

// One stored float parameter and the range its page gives it.
struct CTextureParam {
    float* value;
    float minimum;
    float maximum;
    float fallback;
};

// Stores the floats in order, or loads them. A loaded value is clamped to its range and a
// non-finite one takes its default: a turbulence of +inf from a damaged file would never end
// the octave loop.
void SerializeTextureParams(CArchive& ar, const std::vector<CTextureParam>& params);
// The two floats have the same bits.
bool SameBits(float a, float b);
// A value from outside clamped to minimum..maximum; NaN and the infinities give the fallback.
float SaneTextureParam(float value, float minimum, float maximum, float fallback);

// A texture whose parameters are floats only, listed by Texture::Params() in stream order:
// they are stored, copied and compared (bit for bit, together with the class) from that list.
template <class Texture>
class CFloatParamTexture : public CTextureEffect {
public:
    void Serialize(CArchive& ar) override { SerializeTextureParams(ar, Own().Params()); }

    void CopyFrom(const CTextureEffect& other) override
    {
        auto* o = dynamic_cast<const Texture*>(&other);
        if (!o || o == this) return;
        const std::vector<CTextureParam> mine = Own().Params(), theirs = const_cast<Texture*>(o)->Params();
        for (std::size_t i = 0; i < mine.size(); ++i) *mine[i].value = *theirs[i].value;
    }

    bool IsEqual(const CTextureEffect& other) const override
    {
        auto* o = dynamic_cast<const Texture*>(&other);
        if (!o) return false;
        const std::vector<CTextureParam> mine = const_cast<CFloatParamTexture*>(this)->Own().Params(),
                                         theirs = const_cast<Texture*>(o)->Params();
        for (std::size_t i = 0; i < mine.size(); ++i)
            if (!SameBits(*mine[i].value, *theirs[i].value)) return false;
        return true;
    }

private:
    Texture& Own() { return static_cast<Texture&>(*this); }
};
