/*
 * Keeps a key of up to three floats in fixed arrays, of which the first m_count are in use. Copy,
 * IsEqual and Tween accept another key only through AsFloats, which wants the same class and count
 * but does not compare type ids. On a mismatch Copy and Tween change nothing and IsEqual returns
 * 0.
 */
#include "imagefx/FloatsEffectParams.h"

#include "platform/Archive.h"

namespace {
const CFloatsEffectParams* AsFloats(const CEffectParams& params, std::size_t count)
{
    const auto* p = dynamic_cast<const CFloatsEffectParams*>(&params);
    return p && p->Count() == count ? p : nullptr;
}
} // namespace

CFloatsEffectParams::CFloatsEffectParams(int32_t typeId, std::size_t count, const Values& defaults,
                                         const std::array<Values, 3>& presets)
    : m_typeId(typeId), m_count(count), m_values(defaults), m_defaults(defaults), m_presets(presets)
{
}

std::unique_ptr<CEffectParams> CFloatsEffectParams::Create() const
{
    // Starts from the defaults, not the current values, but carries the current type id, which a
    // load may have replaced.
    return std::make_unique<CFloatsEffectParams>(m_typeId, m_count, m_defaults, m_presets);
}

void CFloatsEffectParams::Copy(const CEffectParams& other)
{
    if (const auto* o = AsFloats(other, m_count)) m_values = o->m_values;
}

int CFloatsEffectParams::IsEqual(const CEffectParams& other) const
{
    const auto* o = AsFloats(other, m_count);
    if (!o) return 0;
    for (std::size_t i = 0; i < m_count; ++i)
        if (m_values[i] < o->m_values[i] || o->m_values[i] < m_values[i]) return 0;
    return 1;
}

void CFloatsEffectParams::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const auto* pa = AsFloats(a, m_count);
    const auto* pb = AsFloats(b, m_count);
    if (!pa || !pb) return;
    const Values va = pa->m_values, vb = pb->m_values;  // this may be a or b
    // t is not limited: 0.25 between 10 and 30 gives 15, and 1.5 would give 40.
    for (std::size_t i = 0; i < m_count; ++i) m_values[i] = (1.0f - t) * va[i] + t * vb[i];
}

void CFloatsEffectParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_typeId;
        for (std::size_t i = 0; i < m_count; ++i) ar << m_values[i];
        return;
    }
    int32_t id = 0;
    // Reading into locals leaves the key untouched if the archive throws midway.
    Values read = m_values;
    ar >> id;
    for (std::size_t i = 0; i < m_count; ++i) ar >> read[i];
    m_typeId = id;
    m_values = read;
}

int CFloatsEffectParams::SetPreset(int kind)
{
    if (kind < 0 || kind > 2) return kind;
    for (std::size_t i = 0; i < m_count; ++i)
        if (!std::isnan(m_presets[kind][i])) m_values[i] = m_presets[kind][i];
    return kind;
}
