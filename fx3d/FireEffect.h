#pragma once

// "Fire" (id 10001, a special effect): the object drawn flat and set alight. Flames rise from the
// edges of its picture, blown by the wind, or shoot out along its contour; their number, speed,
// wind, life, size and opacity are key-framed, so the flames fade in and out with the object.
// Every draw advances the flames, also when the same frame is drawn again; only while a test holds
// the drawing steps (DrawingStepsHeld) does each draw show the same first steps of them.

#include "formfx/FormEffectWithDialog.h"
#include "fx3d/FireDlg.h"
#include "fx3d/FireParams.h"
#include "fx3d/FireSystem.h"

#include <cstdint>
#include <memory>
#include <optional>

// The one build whose project files stored the "Add Mix Mode " box behind the key values; the
// project file does not keep the box (a loaded Fire draws additively until it is ticked again).
constexpr int kFireMixModeBuild = 67;

class CFireEffect : public CFormEffectWithDialog<CFormEffect, CFireDlg> {
public:
    static constexpr int32_t kTypeId = CFireParams::kTypeId;
    // The most flames the "Number" slider asks for; a stored value beyond it is held there.
    static constexpr int kMaxNumber = 5000;
    // With the drawing steps held, every draw starts the flames again from kHeldSeed and shows
    // their first kHeldSteps steps: long enough for young, middle-aged and old flames at the
    // default life of 20 steps.
    static constexpr int kHeldSteps = 12;
    static constexpr std::uint32_t kHeldSeed = 1;

    CFireEffect();
    // With a given seed for the flames' generator (tests, golden pictures).
    explicit CFireEffect(std::uint32_t seed);

    std::string GetName() const override { return "Fire"; }
    int GetCategory() const override { return 3; }
    int HasStayOnly() const override { return 0; }
    void Draw(int alpha) override;
    // Emit source count, reserved, vapour, contour source, the key values (44 bytes). Undo and
    // clipboard records add the mix mode, so that taking back another edit keeps the box; a
    // project file holds it only from build 67, which wrote it.
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_params; }
    std::unique_ptr<CMesh> CreateMesh() override;

    // The flames are made anew from the current picture and settings at the next draw.
    void ResetFireSystem() { m_fire.reset(); }
    CFireSystem* GetFireSystem() const { return m_fire.get(); }
    CFireParams& Params() { return m_params; }

    int32_t mixMode = CFireSystem::kAdditive; // "Add Mix Mode " shows it inverted
    int32_t contourSource = 0;                // "Emit Fire Patical"
    int32_t emitSourceCount = 80;             // "Emit Source Count"
    int32_t reserved = 1;
    int32_t vapour = 0;                       // "Vaper"

private:
    void MakeFireSystem();

    CFireParams m_params;
    std::unique_ptr<CFireSystem> m_fire;
    std::optional<std::uint32_t> m_seed;
};
