#pragma once

// "No Image FX" (id -1), the image effect of every new object: the pixels stay as they are. An
// object whose effect reports -1 uploads its image without processing.

#include "formfx/PassThroughParams.h"
#include "imagefx/ImageEffect.h"

class CNoImageEffect : public CImageEffect {
public:
    // The empty settings page.
    static constexpr int kTemplateId = 1347;

    CNoImageEffect() : CImageEffect(-1) {}

    std::string GetName() const override { return "No Image FX"; }
    std::unique_ptr<CImageEffectDlg> CreateSettingsDialog(CWnd* parent) override;
    void Serialize(CArchive&) override {}
    BOOL Prepare(const DWORD*, const SIZE&, int) override { return TRUE; }
    void Process(const DWORD*, const SIZE&, DWORD*, const SIZE&) override {}
    CEffectParams& GetParams() override { return m_params; }

private:
    CPassThroughParams m_params;
};
