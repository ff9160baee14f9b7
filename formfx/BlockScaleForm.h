#pragma once

// "BlockScale Form" (id 3008): the picture cut into a grid of blocks that shrink about their own
// centres by the Degree; 100 % shows the object unchanged, 0 % nothing. The block counts are
// settings of the effect, not key-framed.

#include "formfx/BlockScaleDlg.h"
#include "formfx/BlockScaleParams.h"
#include "formfx/FormEffectWithDialog.h"

// Files of build 67 on store the block counts behind the Degree.
constexpr int kBlockScaleGridBuild = 67;
constexpr int32_t kMaxBlockCount = 80;

class CBlockScaleForm : public CFormEffectWithDialog<CFormEffect, CBlockScaleDlg> {
public:
    CBlockScaleForm() : CFormEffectWithDialog(3008) {}

    std::string GetName() const override { return "BlockScale Form"; }
    int GetCategory() const override { return 1; }
    int HasStayOnly() const override { return 0; }
    // The preview counts the Degree up and wraps past 100 to 0.
    void Step() override;
    void Draw(int alpha) override { DrawStandard2D(alpha, false); }
    // The Degree, then the block counts (read from build 67 on, kept to 1..80; older files give
    // 4 x 4).
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_params; }
    std::unique_ptr<CMesh> CreateMesh() override;

    int32_t H = 4;
    int32_t V = 4;
    CBlockScaleParams& Params() { return m_params; }

private:
    CBlockScaleParams m_params;
};
