#pragma once

// "Librate Form" (id 3009): the picture sways as a travelling wave across its width. The
// key-framed Progress scales the wave from flat to full strength and moves it along; Strength,
// Frequency and Velocity are settings of the page.

#include "formfx/FormEffectWithDialog.h"
#include "formfx/ScalarMeshEffect.h"
#include "formfx/SliderPageDlg.h"
#include "formfx/WaveKey.h"

// Records of build 67 on carry Strength, Frequency and Velocity behind the Progress: the undo and
// copy records keep them, and an effect read from a project file has the defaults.
constexpr int kLibrateWaveBuild = 67;

class CLibrateFormEffect : public CFormEffectWithDialog<CScalarMeshEffect, CSliderPage<1426>> {
public:
    static constexpr Config kConfig = StandardDrawn(3009, CScalarEffectParams::kFalling);

    CLibrateFormEffect();

    std::string GetName() const override { return "Librate Form"; }
    // The Progress, then Strength, Frequency and Velocity (read from build 67 on, kept to their
    // sliders' ranges; older files give 5, 10 and 5).
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CMesh> CreateMesh() override;
    std::vector<CSliderField> GetSliderFields() override;

    static std::unique_ptr<CEffectParams> CreateDefaultParams() { return MakeParams(kConfig); }

    CWaveKey& Wave() { return m_wave; }

private:
    CWaveKey m_wave;
};
