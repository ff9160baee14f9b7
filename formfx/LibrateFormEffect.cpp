/*
 * Keeps a wave key beside the key-framed value, stores it behind that value and combines the two
 * into a fresh mesh on request. The sliders edit the same wave fields that CreateMesh reads, so a
 * change shows with the next mesh built.
 */
#include "formfx/LibrateFormEffect.h"

#include "formfx/FormEffectRegistrar.h"
#include "formfx/LibrateMesh.h"
#include "formfx/SettingsRecord.h"

namespace {
const CFormEffectRegistrar<CLibrateFormEffect> g_registrar(1, &CLibrateFormEffect::CreateDefaultParams);
constexpr float kStrength = 5.0f, kFrequency = 10.0f, kVelocity = 5.0f;
}

CLibrateFormEffect::CLibrateFormEffect() : CFormEffectWithDialog(kConfig.typeId, kConfig)
{
    m_wave.strength = kStrength;
    m_wave.frequency = kFrequency;
    m_wave.velocity = kVelocity;
}

void CLibrateFormEffect::Serialize(CArchive& ar)
{
    m_params.Serialize(ar);
    SerializeSessionSetting(ar, kLibrateWaveBuild, m_wave.strength, 0.0f, 100.0f, kStrength);
    SerializeSessionSetting(ar, kLibrateWaveBuild, m_wave.frequency, 1.0f, 100.0f, kFrequency);
    SerializeSessionSetting(ar, kLibrateWaveBuild, m_wave.velocity, 0.0f, 100.0f, kVelocity);
}

std::unique_ptr<CMesh> CLibrateFormEffect::CreateMesh()
{
    m_mesh.reset();
    const float amount = Value() * 0.01f;
    m_wave.progress = amount;
    // The scaling is done on a copy, so the stored setting and its slider stay as they are: at a
    // value of 50 and a strength of 5 the mesh gets 2.5.
    CWaveKey wave = m_wave;
    // The amplitude in pixels grows with the Progress.
    wave.strength = m_wave.strength * amount;
    auto mesh = std::make_unique<CLibrateMesh>();
    mesh->frame = Frame();
    mesh->BuildWave(wave);
    return mesh;
}

std::vector<CSliderField> CLibrateFormEffect::GetSliderFields()
{
    return {CSliderField::Float(690, 0, 100, m_wave.strength), CSliderField::Float(695, 1, 100, m_wave.frequency),
            CSliderField::Float(704, 0, 100, m_wave.velocity), CSliderField::Float(786, 0, 100, m_params.Value())};
}
