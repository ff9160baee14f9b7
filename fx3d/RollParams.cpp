/*
 * Holds, compares, blends and stores the bend and rotation of a curved surface. Operations on
 * another key first check its class; a foreign one never matches and leaves the values untouched.
 */
#include "fx3d/RollParams.h"

#include "platform/Archive.h"

#include <cmath>

namespace {
const CRollParams* AsRoll(const CEffectParams& params)
{
    // Casting the pointer yields null on a mismatch, where casting the reference would throw.
    return dynamic_cast<const CRollParams*>(&params);
}
} // namespace

void CRollParams::Copy(const CEffectParams& other)
{
    if (const CRollParams* source = AsRoll(other)) {
        degree = source->degree;
        rotation.Copy(source->rotation);
    }
}

int CRollParams::IsEqual(const CEffectParams& other) const
{
    const CRollParams* o = AsRoll(other);
    return o && std::fabs(o->degree - degree) < 0.002f && Distance3(o->rotation, rotation) < 0.002f ? 1 : 0;
}

void CRollParams::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const CRollParams* pa = AsRoll(a);
    const CRollParams* pb = AsRoll(b);
    if (!pa || !pb) return;
    // From 30 to 50 at t = 0.25 gives 35. Angles blend as plain numbers, so 0 to 360 makes a full
    // turn rather than standing still.
    degree = (1.0f - t) * pa->degree + t * pb->degree;
    rotation.Set((1.0f - t) * pa->rotation.x + t * pb->rotation.x, (1.0f - t) * pa->rotation.y + t * pb->rotation.y,
                 (1.0f - t) * pa->rotation.z + t * pb->rotation.z);
}

void CRollParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_type << degree << rotation;
    else
        ar >> m_type >> degree >> rotation;
}

int CRollParams::SetPreset(int kind)
{
    if (kind == 0 || kind == 1) {
        degree = m_presets.degree;
        rotation.Copy(m_presets.rotation);
    } else if (kind == 2) {
        degree = m_presets.fullDegree;
        rotation.Copy(m_presets.fullRotation);
    }
    // Kinds outside 0..2 change nothing, yet are returned all the same.
    return kind;
}
