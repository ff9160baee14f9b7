/*
 * Copies, compares, blends and streams the key value of the light band. Copy, IsEqual and Tween
 * take the base type and check it by dynamic_cast: given another type, Copy and Tween change
 * nothing and IsEqual returns 0.
 */
#include "imagefx/LightParams.h"

#include "imagefx/PixelMath.h"
#include "platform/Archive.h"

void CLightParams::Copy(const CEffectParams& other)
{
    if (const auto* o = dynamic_cast<const CLightParams*>(&other)) {
        position = o->position;
        width = o->width;
        colour = o->colour;
        focus = o->focus;
    }
}

int CLightParams::IsEqual(const CEffectParams& other) const
{
    const auto* o = dynamic_cast<const CLightParams*>(&other);
    if (!o) return 0;
    // Equal means neither is less than the other, with no tolerance.
    const auto same = [](float a, float b) { return !(a < b) && !(b < a); };
    return same(position, o->position) && same(width, o->width) && colour == o->colour && same(focus, o->focus) ? 1 : 0;
}

void CLightParams::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const auto* pa = dynamic_cast<const CLightParams*>(&a);
    const auto* pb = dynamic_cast<const CLightParams*>(&b);
    if (!pa || !pb) return;
    const CLightParams from(*pa), to(*pb);  // this may be a or b
    const auto mix = [t](float x, float y) { return (1.0f - t) * x + t * y; };
    position = mix(from.position, to.position);
    width = mix(from.width, to.width);
    focus = mix(from.focus, to.focus);
    const auto channel = [&](int shift) {
        // Blended channels are truncated: 0 to 255 at t = 0.5 gives 127.
        const int c = TruncClamped(mix(static_cast<float>((from.colour >> shift) & 0xFF), static_cast<float>((to.colour >> shift) & 0xFF)));
        return static_cast<DWORD>(c & 0xFF) << shift;
    };
    colour = (colour & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

void CLightParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << colour << width << focus << position;
        return;
    }
    // Reading goes into a copy, so an exception halfway leaves this object unchanged. The order
    // must match the writing branch above.
    CLightParams read(*this);
    ar >> read.colour >> read.width >> read.focus >> read.position;
    Copy(read);
}

int CLightParams::SetPreset(int kind)
{
    // Other kinds change nothing; width, colour and focus are kept in every case.
    if (kind == 0 || kind == 1) position = 100.0f;
    else if (kind == 2) position = 0.0f;
    return kind;
}
