#pragma once

// The settings page of the water family (template 1346): Strength, Frequency, Velocity and
// Progress sliders, "Enable Light " and "Modify Light". A slider drag changes nothing until it is
// released; then, as on a click of "Enable Light ", the controls go into the effect as one undo
// step.

#include "formfx/EffectSettingsDlg.h"

class CWaterWobbleForm;

class CWaveDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1346;
    enum : int {
        kStrength = 690,
        kFrequency = 695,
        kVelocity = 704,
        kProgress = 707,
        kEnableLight = 643,
        kModifyLight = 788,
    };

    CWaveDlg() : CEffectSettingsDlg(kTemplateId) {}

    // Slider ranges from the effect, the light controls shown or hidden, the controls loaded.
    void UpdateFromEffect() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CWaterWobbleForm* WaterEffect() const;
};
