#pragma once

// The settings page of the two copy blurs (template 1432): "Compensate Color" and the Degree,
// whose range is the effect's. A slider drag is one undo step, and so is a click on the box.

#include "formfx/EffectSettingsDlg.h"

class CBlurDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1432;
    enum : int { kCompensate = 1031, kDegree = 786 };

    CBlurDlg() : CEffectSettingsDlg(kTemplateId) {}

    void UpdateFromEffect() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
