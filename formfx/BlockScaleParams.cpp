/*
 * Implements copying, comparing, blending, storing and presets for a single float; parameters of
 * another type are detected by a cast and leave the value untouched.
 */
#include "formfx/BlockScaleParams.h"

#include "platform/Archive.h"

namespace {
const CBlockScaleParams* AsBlock(const CEffectParams& params)
{
    return dynamic_cast<const CBlockScaleParams*>(&params);
}
} // namespace

void CBlockScaleParams::Copy(const CEffectParams& other)
{
    if (const CBlockScaleParams* source = AsBlock(other)) degree = source->degree;
}

int CBlockScaleParams::IsEqual(const CEffectParams& other) const
{
    const CBlockScaleParams* o = AsBlock(other);
    return o && o->degree == degree ? 1 : 0;
}

void CBlockScaleParams::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const CBlockScaleParams* pa = AsBlock(a);
    const CBlockScaleParams* pb = AsBlock(b);
    // Linear blend: from 20 to 60 at t = 0.25 gives 15 + 15 = 30.
    if (pa && pb) degree = (1.0f - t) * pa->degree + t * pb->degree;
}

void CBlockScaleParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << degree;
    else
        ar >> degree;
}

int CBlockScaleParams::SetPreset(int kind)
{
    // Any other kind keeps the current degree, yet is returned just the same.
    if (kind == 0 || kind == 1) degree = 0.0f;
    else if (kind == 2) degree = 100.0f;
    return kind;
}
