#include "formfx/ScalarEffectParams.h"

#include "platform/Archive.h"

#include <cmath>

namespace {
// Values of other classes never reach here through the key track, which rebuilds its keys when
// the effect changes; treat a stranger as carrying no value rather than reading past it.
const CScalarEffectParams* AsScalar(const CEffectParams& params)
{
    return dynamic_cast<const CScalarEffectParams*>(&params);
}
} // namespace

CScalarEffectParams::CScalarEffectParams(int32_t typeId, float defaultValue, Compare compare, Storage storage,
                                         const Presets& presets, float tolerance)
    : m_key{typeId, defaultValue}, m_default(defaultValue), m_compare(compare), m_storage(storage), m_presets(presets),
      m_tolerance(tolerance)
{
}

std::unique_ptr<CEffectParams> CScalarEffectParams::Create() const
{
    // A fresh value of the same effect: its default, not a copy of this one.
    return std::make_unique<CScalarEffectParams>(m_key.typeId, m_default, m_compare, m_storage, m_presets, m_tolerance);
}

void CScalarEffectParams::Copy(const CEffectParams& other)
{
    if (const CScalarEffectParams* source = AsScalar(other)) m_key.value = source->m_key.value;
}

int CScalarEffectParams::IsEqual(const CEffectParams& other) const
{
    const CScalarEffectParams* o = AsScalar(other);
    if (!o) return 0;
    const float a = m_key.value, b = o->m_key.value;
    if (m_compare == Compare::tolerant) return std::fabs(a - b) < m_tolerance ? 1 : 0;
    return !(a < b) && !(b < a) ? 1 : 0;
}

void CScalarEffectParams::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const CScalarEffectParams* pa = AsScalar(a);
    const CScalarEffectParams* pb = AsScalar(b);
    if (!pa || !pb) return;
    m_key.value = (1.0f - t) * pa->m_key.value + t * pb->m_key.value;
}

void CScalarEffectParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (m_storage == Storage::idAndValue) ar << m_key.typeId;
        ar << m_key.value;
        return;
    }
    // Read into temporaries so that a short record leaves the value as it was.
    CScalarEffectKey key = m_key;
    if (m_storage == Storage::idAndValue) ar >> key.typeId;
    ar >> key.value;
    m_key = key;
}

int CScalarEffectParams::SetPreset(int kind)
{
    switch (kind) {
    case 0: m_key.value = m_presets.start; break;
    case 1: m_key.value = m_presets.end; break;
    case 2: m_key.value = m_presets.full; break;
    default: break;
    }
    return kind;
}
