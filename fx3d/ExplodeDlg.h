#pragma once

// The settings page of "Explode" (template 1402): Degree, Velocity, Accelerate and Gravity, each
// 0 to 100. A drag takes the undo snapshot when it begins, shows every change at once and
// completes the undo pair when it ends.

#include "formfx/EffectSettingsDlg.h"

class CExplodeDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1402;
    enum : int { kDegree = 786, kVelocity = 789, kAccelerate = 793, kGravity = 799 };

    CExplodeDlg() : CEffectSettingsDlg(kTemplateId) {}

    void UpdateFromEffect() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
