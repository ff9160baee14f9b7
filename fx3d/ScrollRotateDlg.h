#pragma once

// The settings page of "Scroll With Rotate 3D" (template 1348): the scroll direction, the turn
// and its centre, the scroll position and the window's length. A drag takes the undo snapshot
// when it begins, shows every change at once and completes the undo pair when it ends; a new
// direction is one undo step.

#include "formfx/EffectSettingsDlg.h"

class CScrollRotateDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1348;
    enum : int {
        kDirection = 636,
        kRotateX = 623,
        kRotateY = 625,
        kRotateZ = 627,
        kCentreX = 629,
        kCentreY = 632,
        kPosition = 639,
        kLength = 644,
    };

    CScrollRotateDlg() : CEffectSettingsDlg(kTemplateId) {}

    void UpdateFromEffect() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
