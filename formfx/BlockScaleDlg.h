#pragma once

// The settings page of "BlockScale Form" (template 1425): Degree and the numbers of blocks
// across and down. A drag takes the undo snapshot when it begins, shows every change at once and
// completes the undo pair when it ends.

#include "formfx/EffectSettingsDlg.h"

class CBlockScaleDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1425;
    enum : int { kDegree = 633, kHorizontal = 1019, kVertical = 1020 };

    CBlockScaleDlg() : CEffectSettingsDlg(kTemplateId) {}

    void UpdateFromEffect() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
