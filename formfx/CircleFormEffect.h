#pragma once

// "Circle Form" (id 3007): the picture rolls up into a ring above itself; the key-framed Degree
// unrolls it (100 % is the flat picture).

#include "formfx/FormEffectWithDialog.h"
#include "formfx/ScalarMeshEffect.h"
#include "formfx/SliderPageDlg.h"

class CCircleFormEffect : public CFormEffectWithDialog<CScalarMeshEffect, CSliderPage<1359>> {
public:
    static constexpr Config kConfig = StandardDrawn(3007, CScalarEffectParams::kRising);

    CCircleFormEffect() : CFormEffectWithDialog(kConfig.typeId, kConfig) {}

    std::string GetName() const override { return "Circle Form"; }
    // The Degree alone.
    void Serialize(CArchive& ar) override { m_params.Serialize(ar); }
    std::unique_ptr<CMesh> CreateMesh() override;
    std::vector<CSliderField> GetSliderFields() override;

    static std::unique_ptr<CEffectParams> CreateDefaultParams() { return MakeParams(kConfig); }
};
