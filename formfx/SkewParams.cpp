/*
 * Keeps one shear key: the type checks make Copy and Tween leave it unchanged when handed
 * parameters of another class.
 */
#include "formfx/SkewParams.h"

#include "platform/Archive.h"

void CSkewParams::Copy(const CEffectParams& other)
{
    if (const auto* o = dynamic_cast<const CSkewParams*>(&other)) m_key = o->m_key;
}

int CSkewParams::IsEqual(const CEffectParams& other) const
{
    const auto* o = dynamic_cast<const CSkewParams*>(&other);
    return o && o->m_key.typeId == m_key.typeId && o->m_key.skew.x == m_key.skew.x && o->m_key.skew.y == m_key.skew.y
               ? 1
               : 0;
}

// Blends linearly from a to b, so t = 0.25 between -80 and 0 gives 0.75 * -80 = -60. The type id
// is not touched.
void CSkewParams::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const auto* pa = dynamic_cast<const CSkewParams*>(&a);
    const auto* pb = dynamic_cast<const CSkewParams*>(&b);
    if (!pa || !pb) return;
    m_key.skew = CFPoint((1.0f - t) * pa->m_key.skew.x + t * pb->m_key.skew.x,
                         (1.0f - t) * pa->m_key.skew.y + t * pb->m_key.skew.y);
}

void CSkewParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_key.skew.x << m_key.skew.y;
        return;
    }
    // Read into locals first, so a read that throws leaves the key whole.
    float x = 0.0f, y = 0.0f;
    ar >> x >> y;
    m_key.skew = CFPoint(x, y);
}

// An unknown kind changes nothing and is still returned.
int CSkewParams::SetPreset(int kind)
{
    switch (kind) {
    case 0: m_key.skew = CFPoint(-80.0f, -80.0f); break;
    case 1: m_key.skew = CFPoint(80.0f, 80.0f); break;
    case 2: m_key.skew = CFPoint(0.0f, 0.0f); break;
    default: break;
    }
    return kind;
}
