#pragma once

// "Image Attribute Adjust": brightness, hue, saturation, contrast, flip, mirror and the tiling of
// a swatch's picture fill, changed live on the swatch; Cancel puts all seven back.

#include "paint/SurfaceEffects.h"
#include "platform/Dialog.h"

class CColorIconCtrl;
class CImageFill;

class CImageAttribDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1428;
    static constexpr UINT kBrightnessId = 788;
    static constexpr UINT kHueId = 545;
    static constexpr UINT kSaturationId = 549;
    static constexpr UINT kContrastId = 791;
    static constexpr UINT kFlipId = 554;
    static constexpr UINT kMirrorId = 562;
    static constexpr UINT kFillStyleId = 1024;

    explicit CImageAttribDlg(CColorIconCtrl* swatch, CWnd* parent = nullptr);

    // The controls into the picture fill, the swatch redrawn, and its owner told.
    void ApplyControls();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

private:
    CImageFill* Picture() const;
    void Announce();

    CColorIconCtrl* m_swatch = nullptr;
    ImageAdjust m_saved;
    bool m_hasPicture = false;
};
