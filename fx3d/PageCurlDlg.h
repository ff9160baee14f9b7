#pragma once

// The settings page of "Page Curl" (template 1345): Degree, Direction and Radius sliders (a drag
// takes the undo snapshot when it begins, shows every change at once and completes the pair
// when it ends), "Enable Light " (one undo step per click) and "Modify Light", which runs the
// full eye and light dialog over the effect's lights.

#include "formfx/EffectLightRun.h"
#include "formfx/EffectSettingsDlg.h"

class CPageCurlDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1345;
    enum : int { kEnableLight = 643, kDegree = 635, kDirection = 638, kRadius = 641, kModifyLight = 788 };

    CPageCurlDlg() : CEffectSettingsDlg(kTemplateId) {}

    void UpdateFromEffect() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CEffectLightRun m_lightRun;
};
