#pragma once

// "Sphere Wave" (id 1200): every inner texture coordinate pushed toward the middle by a quarter
// of the key-framed Degree, so the picture swells out from its centre and, for large values,
// turns inside out there; the outline stays in place.

#include "formfx/FormEffectWithDialog.h"
#include "formfx/ScalarMeshEffect.h"
#include "formfx/SliderPageDlg.h"

class CSphereWaveEffect : public CFormEffectWithDialog<CScalarMeshEffect, CSliderPage<1445>> {
public:
    static const Config kConfig;

    CSphereWaveEffect() : CFormEffectWithDialog(kConfig.typeId, kConfig) {}

    int32_t GetType() const override { return 1200; }
    std::string GetName() const override { return "Sphere Wave"; }
    // The type id and the Degree.
    void Serialize(CArchive& ar) override { m_params.Serialize(ar); }
    std::unique_ptr<CMesh> CreateMesh() override;
    std::vector<CSliderField> GetSliderFields() override { return {CSliderField::Float(792, 0, 100, m_params.Value())}; }
    virtual void ReservedSlot() {}
    virtual std::unique_ptr<CEffectParams> CreateParams() const { return CreateDefaultParams(); }

    static std::unique_ptr<CEffectParams> CreateDefaultParams() { return MakeParams(kConfig); }
};
