#pragma once

// "Rotate Circle" (id 3010): the picture wrapped around a ring about its centre; the key-framed
// Degree turns the ring, the Radius setting is the ring's inner radius.

#include "formfx/FormEffectWithDialog.h"
#include "formfx/ScalarMeshEffect.h"
#include "formfx/SliderPageDlg.h"

// Records of build 67 on carry the radius behind the Degree: the undo and copy records keep it,
// and an effect read from a project file has the default radius.
constexpr int kRotateCircleRadiusBuild = 67;

class CRotateCircleEffect : public CFormEffectWithDialog<CScalarMeshEffect, CSliderPage<1427>> {
public:
    static constexpr Config kConfig = StandardDrawn(3010, CScalarEffectParams::kFalling);
    static constexpr float kDefaultRadius = 10.0f;
    static constexpr float kMaxRadius = 1000.0f;

    CRotateCircleEffect() : CFormEffectWithDialog(kConfig.typeId, kConfig) {}

    std::string GetName() const override { return "Rotate Circle"; }
    // The Degree, then the radius (read from build 67 on, kept to 0..1000; older files give 10).
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CMesh> CreateMesh() override;
    std::vector<CSliderField> GetSliderFields() override;

    static std::unique_ptr<CEffectParams> CreateDefaultParams() { return MakeParams(kConfig); }

    float radius = kDefaultRadius;
};
