#pragma once

// "Fly" (id 20): a transition that slides the picture out of its rectangle in one of 13
// directions as the key-framed Degree grows (its entry preset starts at 100, so the picture
// flies in). The direction and the curtain directions' strip count are settings of the page.

#include "formfx/FormEffectWithDialog.h"
#include "formfx/ScalarMeshEffect.h"
#include "formfx/SliderPageDlg.h"

#include <string>
#include <vector>

// Records of build 67 on carry the strip count behind the Degree: the undo and copy records keep
// it, and an effect read from a project file has the default count.
constexpr int kFlyStripsBuild = 67;

class CFlyEffect : public CFormEffectWithDialog<CScalarMeshEffect, CSliderPage<1344>> {
public:
    static constexpr Config kConfig = StandardDrawn(20, CScalarEffectParams::kFalling);
    static constexpr int32_t kDefaultStrips = 120;

    CFlyEffect() : CFormEffectWithDialog(kConfig.typeId, kConfig) {}

    std::string GetName() const override { return "Fly"; }
    // The direction and the Degree, then the strip count (read from build 67 on, kept to
    // 2..512; older files give 120). A direction outside the list is kept as read.
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CMesh> CreateMesh() override;
    // The strip count shows only for the two curtain directions.
    std::vector<CSliderField> GetSliderFields() override;

    static std::unique_ptr<CEffectParams> CreateDefaultParams() { return MakeParams(kConfig); }
    // The list's texts in direction order.
    static const std::vector<std::string>& DirectionNames();

    int32_t direction = 1;
    int32_t strips = kDefaultStrips;
};
