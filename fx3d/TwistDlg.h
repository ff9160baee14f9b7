#pragma once

// The settings page of "Twist" (template 1362): the Degree, and the maximum angle on a control
// the template keeps hidden. A drag takes the undo snapshot when it begins, shows every change
// at once and completes the undo pair when it ends.

#include "formfx/EffectSettingsDlg.h"

class CTwistDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1362;
    enum : int { kDegree = 792, kMaxAngle = 796 };

    CTwistDlg() : CEffectSettingsDlg(kTemplateId) {}

    void UpdateFromEffect() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
