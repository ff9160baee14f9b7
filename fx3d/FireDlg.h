#pragma once

// The settings page of "Fire" (template 1435): the key-framed values as sliders, the number of
// edge sources, and three boxes: additive mixing, flames along the contour, and vapour. A slider
// drag is one undo step; a change of where the flames come from makes the flames anew.

#include "formfx/EffectSettingsDlg.h"

class CFireDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1435;
    enum : int {
        kWindX = 1034,
        kWindY = 1036,
        kNumber = 1037,
        kSize = 165,
        kVelocity = 1041,
        kLife = 1043,
        kSourceCount = 1045,
        kAlpha = 465,
        kAddMix = 723,
        kContour = 726,
        kVapour = 728,
    };

    CFireDlg() : CEffectSettingsDlg(kTemplateId) {}

    void UpdateFromEffect() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
