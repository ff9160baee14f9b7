#pragma once

// "Texture Process": one of the procedural texture effects over the selected part of a painter,
// chosen in "Texture Effect Setup" with the effect's own page under the list. Every command
// starts with "NoEffect"; choosing an effect starts it from its defaults.

#include "imagefx/TextureSetupPage.h"
#include "paint/PainterFilter.h"
#include "paint/TextureEffectRef.h"

#include <memory>

class CTextureProcessFilter : public CParamFilter<CTextureEffectRef> {
public:
    std::string GetName() const override { return "Texture Process"; }
    CPainterFilterDlg* CreateDialog() override;
    void Apply() override;
};

class CTextureProcessDlg : public CPainterFilterDlg {
public:
    static constexpr UINT kTemplateId = 1463;
    explicit CTextureProcessDlg(CTextureProcessFilter* filter);
    ~CTextureProcessDlg() override;

    // As choosing entry `index` of the effect list does.
    void SelectEffect(int index);
    CTextureSetupPage* Page() const { return m_page.get(); }

    CTextureEffectRef m_effect;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void SendPending();

    std::unique_ptr<CTextureSetupPage> m_page;
};
