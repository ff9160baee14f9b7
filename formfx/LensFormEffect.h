#pragma once

// What "Scale Len" and "Sphere Wave" share: the 44 x 44 grid over the rectangle deformed by the
// Degree in the effect's own way, the Degree as the only setting and slider.

#include "formfx/FormEffectWithDialog.h"
#include "formfx/LensGridMesh.h"
#include "formfx/ScalarMeshEffect.h"
#include "formfx/SliderPageDlg.h"

template <int TemplateId>
class CLensFormEffect : public CFormEffectWithDialog<CScalarMeshEffect, CSliderPage<TemplateId>> {
public:
    // The type id and the Degree.
    void Serialize(CArchive& ar) override { this->m_params.Serialize(ar); }
    std::unique_ptr<CMesh> CreateMesh() override
    {
        this->m_mesh.reset();
        return CLensGridMesh::Make(this->Frame(), m_deform, this->Value() * 0.01f);
    }
    std::vector<CSliderField> GetSliderFields() override
    {
        return {CSliderField::Float(792, 0, 100, this->m_params.Value())};
    }

protected:
    CLensFormEffect(int32_t typeId, CLensGridMesh::Deform deform)
        : CFormEffectWithDialog<CScalarMeshEffect, CSliderPage<TemplateId>>(
              typeId, CScalarMeshEffect::DirtyDrawn(typeId, 4.0f)),
          m_deform(deform)
    {
    }

private:
    CLensGridMesh::Deform m_deform;
};
