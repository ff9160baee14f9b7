#pragma once

// "Illusion" (id 1000): a fading tail of copies of the picture behind an object moving on its
// motion path, laid back from the object against the path's direction at the current frame.
// The key-framed Length is the number of copies; Alpha, the tail's opacity, is a setting.

#include "formfx/FormEffectWithDialog.h"
#include "formfx/ScalarMeshEffect.h"
#include "formfx/SliderPageDlg.h"

class CIllusionEffect : public CFormEffectWithDialog<CScalarMeshEffect, CSliderPage<1412>> {
public:
    static constexpr Config kConfig = DirtyDrawn(1000, 100.0f);

    CIllusionEffect();

    int32_t GetType() const override { return 1000; }
    std::string GetName() const override { return "Illusion"; }
    // Each copy in its own opacity, the object itself at full; rebuilt only when dirty.
    void Draw(int alpha) override;
    // Alpha, then the type id and the Length.
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CMesh> CreateMesh() override;
    std::vector<CSliderField> GetSliderFields() override;

    static std::unique_ptr<CEffectParams> CreateDefaultParams() { return MakeParams(kConfig); }
    // The alpha byte of copy q of n (n - 1 is the object) at the object's opacity (0..255) and
    // the tail's Alpha (percent).
    static int CopyAlpha(int q, int n, int opacity, float tailAlpha);

    float alpha = 25.0f;
};
