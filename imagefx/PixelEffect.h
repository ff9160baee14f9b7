#pragma once

// The common layer of the per-pixel image effects: the type id, the key-framed parameter object
// embedded by value, a settings page of sliders made from the effect's template, and no
// size-dependent state unless the effect overrides Prepare.

#include "formfx/ScalarEffectParams.h"
#include "formfx/SliderField.h"
#include "imagefx/ImageEffect.h"
#include "imagefx/ImageSliderPageDlg.h"

#include <memory>
#include <utility>

// A page of class Page made as a child of parent and bound to the effect; null when the window
// could not be made.
template <class Page, class... Args>
std::unique_ptr<CImageEffectDlg> OpenPage(CImageEffect* effect, CWnd* parent, Args&&... args)
{
    auto dialog = std::make_unique<Page>(std::forward<Args>(args)...);
    if (!dialog->CreatePage(parent)) return nullptr;
    dialog->SetEffect(effect);
    return dialog;
}

template <class Params>
class CPixelEffect : public CImageEffect, public CSliderFieldSource, public CSwatchFieldSource {
public:
    std::vector<CSwatchField> GetSwatchFields() override { return {}; }
    BOOL IsStatic() const override { return FALSE; }
    std::unique_ptr<CImageEffectDlg> CreateSettingsDialog(CWnd* parent) override
    {
        return OpenPage<CImageSliderPageDlg>(this, parent, m_templateId);
    }
    BOOL Prepare(const DWORD*, const SIZE&, int) override { return TRUE; }
    CEffectParams& GetParams() override { return m_params; }
    Params& Parameters() { return m_params; }

protected:
    CPixelEffect(int32_t type, int templateId, Params params)
        : CImageEffect(type), m_params(std::move(params)), m_templateId(templateId)
    {
    }

    Params m_params;

private:
    int m_templateId;
};

// The image effects' scalar key: compared exactly, stored with its type id (the read id is kept),
// 4 when new.
inline CScalarEffectParams MakeImageScalarParams(int32_t typeId,
                                                 const CScalarEffectParams::Presets& presets = CScalarEffectParams::kFalling)
{
    return CScalarEffectParams(typeId, 4.0f, CScalarEffectParams::Compare::exact,
                               CScalarEffectParams::Storage::idAndValue, presets);
}

// An effect keyed by one scalar value.
class CScalarPixelEffect : public CPixelEffect<CScalarEffectParams> {
public:
    float& Degree() { return m_params.Value(); }
    float GetDegree() const { return m_params.GetValue(); }

protected:
    CScalarPixelEffect(int32_t type, int templateId,
                       const CScalarEffectParams::Presets& presets = CScalarEffectParams::kFalling)
        : CPixelEffect(type, templateId, MakeImageScalarParams(type, presets))
    {
    }
    // Degree + 1 while below limit, else back to reset.
    void StepDegree(float limit, float reset)
    {
        float& d = Degree();
        d = d < limit ? d + 1.0f : reset;
    }
};
