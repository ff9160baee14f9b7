#pragma once

// "Tile" (id 1001): the picture cut into tiles that turn in one row, column or diagonal after
// the other, so that it assembles itself tile by tile as the Degree goes from 0 to 100 %.

#include "formfx/FormEffectWithDialog.h"
#include "fx3d/Mesh3DForm.h"
#include "fx3d/TileDlg.h"
#include "fx3d/TileLayout.h"

class CTileEffect : public CFormEffectWithDialog<CMesh3DForm, CTileDlg>, public CTileLayout {
public:
    static constexpr int32_t kTypeId = 1001;

    CTileEffect();

    std::string GetName() const override { return "Tile"; }
    int HasStayOnly() const override { return 0; }
    void Draw(int alpha) override { DrawPlainPerspective(alpha); }
    // The dirty flag stays as it is: the mesh is made anew on every draw anyway.
    void Step() override { StepDegree(); }
    // Style, tiles across and down, then the key value (20 bytes).
    void Serialize(CArchive& ar) override { SerializeLayout(ar); }
    CEffectParams& GetParams() override { return Params(); }
    std::unique_ptr<CMesh> CreateMesh() override;

    static std::unique_ptr<CEffectParams> CreateDefault() { return CreateParams(kTypeId); }
};
