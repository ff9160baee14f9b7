/*
 * Handles a key made of three angles and a scroll position. AsScroll yields null for a key of
 * another class; Copy and Tween then change nothing and IsEqual returns 0.
 */
#include "fx3d/ScrollRotateParams.h"

#include "platform/Archive.h"

#include <cmath>

namespace {
const CScrollRotateParams* AsScroll(const CEffectParams& params)
{
    return dynamic_cast<const CScrollRotateParams*>(&params);
}
} // namespace

void CScrollRotateParams::Copy(const CEffectParams& other)
{
    if (const CScrollRotateParams* source = AsScroll(other)) {
        rotation.Copy(source->rotation);
        position = source->position;
    }
}

int CScrollRotateParams::IsEqual(const CEffectParams& other) const
{
    const CScrollRotateParams* o = AsScroll(other);
    // The position must differ by strictly less than 0.0001 to count as equal.
    return o && o->rotation.Equals(rotation) && std::fabs(o->position - position) < 0.0001f ? 1 : 0;
}

// Angles and position blend linearly: position 100 to 0 at t 0.25 gives 75.
void CScrollRotateParams::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const CScrollRotateParams* pa = AsScroll(a);
    const CScrollRotateParams* pb = AsScroll(b);
    if (!pa || !pb) return;
    rotation.Set((1.0f - t) * pa->rotation.x + t * pb->rotation.x, (1.0f - t) * pa->rotation.y + t * pb->rotation.y,
                 (1.0f - t) * pa->rotation.z + t * pb->rotation.z);
    position = (1.0f - t) * pa->position + t * pb->position;
}

void CScrollRotateParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << rotation << position;
    else
        ar >> rotation >> position;
}

// Only the position is preset; the angles keep their values, so a preset does not undo the turn.
// Other kinds change nothing.
int CScrollRotateParams::SetPreset(int kind)
{
    if (kind == 0 || kind == 1) position = 100.0f;
    else if (kind == 2) position = 0.0f;
    return kind;
}
