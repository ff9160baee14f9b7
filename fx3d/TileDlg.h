#pragma once

// The settings page of "Tile" (template 1434): the style list, the Degree and the tiles across
// and down. A slider drag takes the undo snapshot when it begins, shows every change at once and
// completes the undo pair when it ends; choosing a style does all three at once.

#include "formfx/EffectSettingsDlg.h"

class CTileDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1434;
    enum : int { kStyle = 630, kDegree = 792, kColumns = 1046, kRows = 1047 };

    CTileDlg() : CEffectSettingsDlg(kTemplateId) {}

    void UpdateFromEffect() override;

protected:
    // `styles` of the style names are listed ("Tile" has five, "Tile Transition" four).
    CTileDlg(int templateId, int styles) : CEffectSettingsDlg(templateId), m_styles(styles) {}

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int m_styles = 5;
};
