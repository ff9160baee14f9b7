#pragma once

// The settings page of the water family (template 1346): Strength, Frequency, Velocity and
// Progress sliders, "Enable Light " and "Modify Light". A slider drag changes nothing until it is
// released; then, as on a click of "Enable Light ", the controls go into the effect as one undo
// step. "Modify Light" runs the lights-only light dialog over the effect's lights.

#include "formfx/EffectLightRun.h"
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
    // The light dialog's changes while "Modify Light" runs it.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CWaterWobbleForm* WaterEffect() const;

    CEffectLightRun m_lightRun;
};
