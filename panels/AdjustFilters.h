#pragma once

// The colour adjustments of the "Color" submenu with sliders: Saturation/Hue Adjust and
// Brightness/Contrast. Each dialog passes every slider change to its filter's live preview.

#include "paint/FilterKernels.h"
#include "paint/PainterFilter.h"
#include "paint/SurfaceEffects.h"
#include "platform/MessageMap.h"

// The hue and saturation part of an image adjustment; equal when the four factors are.
struct HueSaturation {
    ImageAdjust adjust;
    bool operator==(const HueSaturation& o) const
    {
        return adjust.brightness == o.adjust.brightness && adjust.hue == o.adjust.hue &&
               adjust.saturation == o.adjust.saturation && adjust.contrast == o.adjust.contrast;
    }
};

class CSaturationHueFilter : public CParamFilter<HueSaturation> {
public:
    std::string GetName() const override { return "Saturation/Hue Adjust"; }
    int GetMenuKind() const override { return 1; }
    CPainterFilterDlg* CreateDialog() override;
    void Apply() override;
};

class CBrightnessContrastFilter : public CParamFilter<BrightnessContrast> {
public:
    std::string GetName() const override { return "Brightness/Contrast"; }
    int GetMenuKind() const override { return 1; }
    CPainterFilterDlg* CreateDialog() override;
    void Apply() override;
};

class CSaturationHueDlg : public CPainterFilterDlg {
public:
    enum { IDD = 1439, IDC_BRIGHTNESS = 788, IDC_HUE = 545, IDC_SATURATION = 549, IDC_CONTRAST = 791 };
    explicit CSaturationHueDlg(CSaturationHueFilter* filter);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;

    ImageAdjust m_adjust;

protected:
    afx_msg void OnChanged();
    DECLARE_MESSAGE_MAP()
};

class CBrightnessContrastDlg : public CPainterFilterDlg {
public:
    enum { IDD = 1443, IDC_BRIGHTNESS = 788, IDC_CONTRAST = 791 };
    explicit CBrightnessContrastDlg(CBrightnessContrastFilter* filter);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    int m_brightness = 0;
    int m_contrast = 0;

protected:
    afx_msg void OnChanged();
    DECLARE_MESSAGE_MAP()
};
