#pragma once

// The settings page of "Rotate 3D" (template 1343): the three angles (up to three turns each)
// and the centre in percent. A drag takes the undo snapshot when it begins, shows every change
// at once and completes the undo pair when it ends.

#include "formfx/EffectSettingsDlg.h"

class CRotate3DDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1343;
    enum : int { kRotateX = 623, kRotateY = 625, kRotateZ = 627, kCentreX = 629, kCentreY = 632 };
    static constexpr int kMaxAngle = 1080;

    CRotate3DDlg() : CEffectSettingsDlg(kTemplateId) {}

    void UpdateFromEffect() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
