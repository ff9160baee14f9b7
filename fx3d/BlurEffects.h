#pragma once

// "Rotate Blur" (id 5000) smears the object by copies turned step by step up to the Degree about
// the picture's centre, one for every 4 pixels the corner travels; "Zoom Blur" (id 5001) by
// Degree copies scaled about the centre, the first the largest and the last the picture's own
// size. Both are special effects sharing the settings page 1432.

#include "formfx/FormEffectWithDialog.h"
#include "fx3d/BlurDlg.h"
#include "fx3d/CopyBlurEffect.h"

class CRotateBlur : public CFormEffectWithDialog<CCopyBlurEffect, CBlurDlg> {
public:
    static constexpr int32_t kTypeId = 5000;
    static constexpr CScalarEffectParams::Presets kPresets{180.0f, 180.0f, 0.0f};

    CRotateBlur();

    std::string GetName() const override { return "Rotate Blur"; }
    float GetMaxDegree() const override { return 360.0f; }

    static std::unique_ptr<CEffectParams> CreateDefault();

protected:
    int CopyCount(int width, int height) const override;
    void PlaceCopy(int index, int count, int width, int height, Copy& copy) const override;
};

class CZoomBlur : public CFormEffectWithDialog<CCopyBlurEffect, CBlurDlg> {
public:
    static constexpr int32_t kTypeId = 5001;
    static constexpr CScalarEffectParams::Presets kPresets{100.0f, 100.0f, 0.0f};

    CZoomBlur();

    std::string GetName() const override { return "Zoom Blur"; }
    float GetMaxDegree() const override { return 256.0f; }

    static std::unique_ptr<CEffectParams> CreateDefault();

protected:
    int CopyCount(int width, int height) const override;
    void PlaceCopy(int index, int count, int width, int height, Copy& copy) const override;
};
