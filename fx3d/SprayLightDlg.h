#pragma once

// The settings page of "Spray Light" (template 1349): Longitude and Latitude of the light
// direction, the current and the maximum length (a drag takes the undo snapshot when it begins,
// shows every change and completes the pair when it ends), and the light colour swatch, whose
// change reaches the effect at once as one undo step.

#include "formfx/EffectSettingsDlg.h"

class CSprayLightDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1349;
    enum : int { kLongitude = 616, kLatitude = 619, kLength = 595, kMaxLength = 650, kColour = 1175 };

    CSprayLightDlg() : CEffectSettingsDlg(kTemplateId) {}

    void UpdateFromEffect() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
