/*
 * Implements copying, comparing, blending, storing and presetting of the four wave values. Each
 * operation that takes another params object first narrows it with a run-time cast, so a foreign
 * kind leaves this one unchanged, or counts as unequal, and is never misread. The type takes no
 * part in comparing or blending and is not written to the archive.
 */
#include "formfx/WaveParams.h"

#include "platform/Archive.h"

namespace {
const CWaveParams* AsWave(const CEffectParams& params)
{
    return dynamic_cast<const CWaveParams*>(&params);
}
} // namespace

std::unique_ptr<CEffectParams> CWaveParams::Create() const
{
    return std::make_unique<CWaveParams>();
}

void CWaveParams::Copy(const CEffectParams& other)
{
    if (const CWaveParams* source = AsWave(other)) m_key = source->m_key;
}

int CWaveParams::IsEqual(const CEffectParams& other) const
{
    const CWaveParams* o = AsWave(other);
    if (!o) return 0;
    const CWaveKey& a = m_key;
    const CWaveKey& b = o->m_key;
    return a.strength == b.strength && a.frequency == b.frequency && a.velocity == b.velocity &&
                   a.progress == b.progress
               ? 1
               : 0;
}

void CWaveParams::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const CWaveParams* pa = AsWave(a);
    const CWaveParams* pb = AsWave(b);
    if (!pa || !pb) return;
    // t is not clamped: 10 and 20 give 12.5 at 0.25, and 22.5 at 1.25.
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    m_key.strength = mix(pa->m_key.strength, pb->m_key.strength);
    m_key.frequency = mix(pa->m_key.frequency, pb->m_key.frequency);
    m_key.velocity = mix(pa->m_key.velocity, pb->m_key.velocity);
    m_key.progress = mix(pa->m_key.progress, pb->m_key.progress);
}

void CWaveParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_key.strength << m_key.frequency << m_key.velocity << m_key.progress;
        return;
    }
    // Reading into a local key means an archive that throws midway leaves m_key as it was.
    CWaveKey read;
    ar >> read.strength >> read.frequency >> read.velocity >> read.progress;
    read.type = 3;
    m_key = read;
}

// A kind other than 0, 1 or 2 leaves the progress alone and is still returned.
int CWaveParams::SetPreset(int kind)
{
    if (kind == 0) m_key.progress = 0.0f;
    else if (kind == 2) m_key.progress = 10.0f;
    else if (kind == 1) m_key.progress = 20.0f;
    return kind;
}
