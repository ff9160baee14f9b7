/*
 * Copies, compares, blends, stores and presets the three angles of a turn. Operations that take
 * another key narrow it through AsRotate first, so a key of a different class leaves the angles as
 * they were and compares as unequal.
 */
#include "fx3d/Rotate3DParams.h"

#include "platform/Archive.h"

namespace {
const CRotate3DParams* AsRotate(const CEffectParams& params)
{
    return dynamic_cast<const CRotate3DParams*>(&params);
}
} // namespace

void CRotate3DParams::Copy(const CEffectParams& other)
{
    if (const CRotate3DParams* source = AsRotate(other)) rotation.Copy(source->rotation);
}

int CRotate3DParams::IsEqual(const CEffectParams& other) const
{
    const CRotate3DParams* o = AsRotate(other);
    return o && o->rotation.Equals(rotation) ? 1 : 0;
}

// Each angle is blended linearly, with no shorter way round: 350 to 10 at t 0.5 gives 180, not 0.
void CRotate3DParams::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const CRotate3DParams* pa = AsRotate(a);
    const CRotate3DParams* pb = AsRotate(b);
    if (!pa || !pb) return;
    rotation.Set((1.0f - t) * pa->rotation.x + t * pb->rotation.x, (1.0f - t) * pa->rotation.y + t * pb->rotation.y,
                 (1.0f - t) * pa->rotation.z + t * pb->rotation.z);
}

void CRotate3DParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << rotation;
    else
        ar >> rotation;
}

// Kinds outside 0 to 2 leave the angles alone.
int CRotate3DParams::SetPreset(int kind)
{
    if (kind == 0 || kind == 1) rotation.Set(180.0f, 180.0f, 180.0f);
    else if (kind == 2) rotation.Set(0.0f, 0.0f, 0.0f);
    return kind;
}
