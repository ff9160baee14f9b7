#pragma once

// "Twirl" (id 204): the picture spins into a vortex and shrinks into its centre as the
// key-framed Degree grows. The polar grid is built once for a rectangle and texture range and
// only turned after that; a new rectangle or range builds it anew.

#include "formfx/FormEffectWithDialog.h"
#include "formfx/ScalarMeshEffect.h"
#include "formfx/SliderPageDlg.h"

#include <memory>

class CTwirlMesh;

class CTwirlEffect : public CFormEffectWithDialog<CScalarMeshEffect, CSliderPage<1362>> {
public:
    static constexpr Config kConfig = DirtyDrawn(204, 4.0f);

    CTwirlEffect();
    ~CTwirlEffect() override;

    int32_t GetType() const override { return 204; }
    std::string GetName() const override { return "Twirl"; }
    // The maximum angle, then the type id and the Degree.
    void Serialize(CArchive& ar) override;
    // The grid turned by the Degree (a copy: the grid itself stays with the effect).
    std::unique_ptr<CMesh> CreateMesh() override;
    std::vector<CSliderField> GetSliderFields() override;

    static std::unique_ptr<CEffectParams> CreateDefaultParams() { return MakeParams(kConfig); }

    // Stored and shown on a hidden control; the twirl does not use it.
    float maxAngle = 180.0f;
    const CTwirlMesh* GetGrid() const { return m_grid.get(); }

private:
    std::unique_ptr<CTwirlMesh> m_grid;
};
