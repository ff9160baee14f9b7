#pragma once

// The colour adjustments of the "Color" submenu: Saturation/Hue Adjust and Brightness/Contrast
// with sliders, Curve Adjust with a curve per channel. Each dialog passes every change to its
// filter's live preview.

#include "geometry/CurveModel.h"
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

// Master, red, green and blue; each starts as the identity over 0..255.
struct CurveSet {
    CurveSet();
    CCurveModel curves[4];
    bool operator==(const CurveSet& o) const
    {
        for (int i = 0; i < 4; ++i)
            if (!(curves[i] == o.curves[i])) return false;
        return true;
    }
};

// The identity curve over 0..255: (0, 0) to (255, 255).
void SetIdentityCurve(CCurveModel& curve);

class CCurveAdjustFilter : public CParamFilter<CurveSet> {
public:
    std::string GetName() const override { return "Curve Adjust"; }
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

class CCurveAdjustDlg : public CPainterFilterDlg {
public:
    enum { IDD = 1440, IDC_CHANNEL = 1042, IDC_CURVE = 192, IDC_RESET = 100 };
    explicit CCurveAdjustDlg(CCurveAdjustFilter* filter);
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;

    // The channel shown: 0 master, 1 red, 2 green, 3 blue.
    int Channel() const;
    CurveSet m_curves;

protected:
    afx_msg void OnChannel();
    afx_msg void OnReset();
    DECLARE_MESSAGE_MAP()

private:
    void ShowCurve();
    void UpdateResetButton();
};
