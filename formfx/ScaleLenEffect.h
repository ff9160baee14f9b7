#pragma once

// "Scale Len" (id 1201): a magnifying spherical lens in the middle of the picture whose radius grows
// with the key-framed Degree; the outline stays in place.

#include "formfx/FormEffectWithDialog.h"
#include "formfx/ScalarMeshEffect.h"
#include "formfx/SliderPageDlg.h"

class CScaleLenEffect : public CFormEffectWithDialog<CScalarMeshEffect, CSliderPage<1431>> {
public:
    static const Config kConfig;

    CScaleLenEffect() : CFormEffectWithDialog(kConfig.typeId, kConfig) {}

    int32_t GetType() const override { return 1201; }
    std::string GetName() const override { return "Scale Len"; }
    // The type id and the Degree.
    void Serialize(CArchive& ar) override { m_params.Serialize(ar); }
    std::unique_ptr<CMesh> CreateMesh() override;
    std::vector<CSliderField> GetSliderFields() override { return {CSliderField::Float(792, 0, 100, m_params.Value())}; }
    virtual void ReservedSlot() {}
    virtual std::unique_ptr<CEffectParams> CreateParams() const { return CreateDefaultParams(); }

    static std::unique_ptr<CEffectParams> CreateDefaultParams() { return MakeParams(kConfig); }
};
