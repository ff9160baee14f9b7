#pragma once

// The settings page of the simple mesh effects: the controls their effect lists (sliders with
// numeric fields, a drop-down list) in the effect's own template. A slider drag takes the undo
// snapshot when it begins, shows every change at once and completes the undo pair when it ends;
// a new choice in a list is one undo step. Fields the effect marks invisible are hidden after
// every exchange.

#include "formfx/EffectSettingsDlg.h"
#include "formfx/SliderField.h"

#include <vector>

class CSliderPageDlg : public CEffectSettingsDlg {
public:
    explicit CSliderPageDlg(int templateId) : CEffectSettingsDlg(templateId) {}

    // Sets the ranges, fills the lists once and loads the controls.
    void UpdateFromEffect() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<CSliderField> Fields() const;
    bool m_listsFilled = false;
};

// The page of one template, for CFormEffectWithDialog to make.
template <int TemplateId>
class CSliderPage final : public CSliderPageDlg {
public:
    static constexpr int kTemplateId = TemplateId;
    CSliderPage() : CSliderPageDlg(TemplateId) {}
};
