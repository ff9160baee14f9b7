#pragma once

// "Particle" (id 35, a special effect): the object drawn as usual, with sprites streaming from
// its centre, outline, a line, its rectangle or an ellipse. The effect owns one particle preset,
// its particle system and the live particles; each new scene frame drawn (on the canvas, in a
// thumbnail or in an export) advances the simulation by one step.

#include "formfx/FormEffectWithDialog.h"
#include "fx3d/ParticleEffectParams.h"
#include "fx3d/ParticlePreset.h"
#include "fx3d/ParticleSystem.h"
#include "platform/RandomGenerator.h"

#include <memory>
#include <vector>

class CEffectSettingsDlg;
class CWnd;

class CParticleEffect : public CFormEffect {
public:
    static constexpr int kDefaultPreset = 1;
    static constexpr int kCycleMin = 2;
    static constexpr int kCycleMax = 10000;
    // The first build whose records carry the cycle length. A project file keeps the field, but
    // an effect read from one starts with the cycle of 100 steps; the undo and copy records
    // carry the length on.
    static constexpr int kCycleLengthBuild = 67;
    static constexpr int kDefaultCycleLength = 100;

    CParticleEffect();
    ~CParticleEffect() override;

    int32_t GetType() const override { return kParticleEffectId; }
    std::string GetName() const override { return "Particle"; }
    int GetCategory() const override { return 3; }
    void SetTracking(int) override {}
    int HasStayOnly() const override { return 1; }
    void Draw(int alpha) override;
    void Step() override { m_timerPeriod = 30; }
    // Preset id, front, hide (from build 8), the system, the preset, the cycle length (from
    // build 67). An unknown preset id fails the read.
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_params; }
    std::unique_ptr<CEffectSettingsDlg> CreateSettingsDialog(CWnd* parent) override;
    std::unique_ptr<CMesh> CreateMesh() override;

    // Frees the particles, replaces the preset (the old one writes its settings file) and
    // attaches the new one with its settings file.
    void SetPreset(std::unique_ptr<CParticlePreset> preset);
    CParticlePreset* GetPreset() const { return m_preset.get(); }
    // One simulation step when the scene's frame changed since the last. While drawing steps are
    // held, the simulation instead starts again and makes its first kHeldSteps steps from kHeldSeed.
    void UpdateParticles();
    static constexpr int kHeldSteps = 12;
    static constexpr std::uint32_t kHeldSeed = 1;
    // Steps as above, then draws the live particles at the object's opacity.
    void DrawParticles(int alpha255);
    void BuildOutlineSegments();
    void FreeParticles();
    // The step itself, whatever the frame.
    void StepSimulation();

    CParticle* GetHead() const { return m_head; }
    int CountParticles() const;
    CRandomGenerator& Random() { return m_random; }
    CParticleSystem& System() { return m_system; }
    const std::vector<COutlineSegment>& Segments() const { return m_segments; }
    // The cycle position of the last step.
    float GetLastT() const { return m_lastT; }
    int GetSteps() const { return m_steps; }

    int cycleLength = kDefaultCycleLength;
    int onFront = 1;
    int hideObject = 0;

    // Makes the Particle page (panels/ installs it: the page uses its controls).
    using DialogFactory = std::unique_ptr<CEffectSettingsDlg> (*)();
    static void SetDialogFactory(DialogFactory factory);

private:
    CParticleEffectParams m_params;
    CParticleSystem m_system;
    std::unique_ptr<CParticlePreset> m_preset;
    CParticle* m_head = nullptr;
    CParticle* m_tail = nullptr;
    int m_lastFrame = -1;
    int m_cycleCounter = 0;
    std::vector<COutlineSegment> m_segments;
    CRandomGenerator m_random;
    float m_lastT = 0.0f;
    int m_steps = 0;
    unsigned m_objectList = 0;
};

// Enters "Particle" into the form-effect registry (no instance is made).
void RegisterParticleEffect();
