#pragma once

// The settings page of "Cylinder" and "Sphere" (template 1401): the Degree and the surface's
// turn about the three axes, up to the effect's own limit. A drag takes the undo snapshot when
// it begins, shows every change at once and completes the undo pair when it ends.

#include "formfx/EffectSettingsDlg.h"

class CRollDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1401;
    enum : int { kDegree = 792, kRotateX = 623, kRotateY = 625, kRotateZ = 627 };

    CRollDlg() : CEffectSettingsDlg(kTemplateId) {}

    void UpdateFromEffect() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
