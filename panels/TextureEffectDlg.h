#pragma once

// "Texture Effect Setup": the texture effect of a fill swatch, chosen from the registry's list,
// with the chosen texture's setup page under it. Every change goes to the owner as
// NM_EFFECTCHANGE, so the swatch can show it at once.

#include "imagefx/TextureSetupPage.h"
#include "paint/TextureEffectRef.h"
#include "platform/Dialog.h"

#include <memory>

// The page of the reference's effect in its host dialog (template 1463): the old page goes, the
// new one lies on the placeholder and the buttons and the dialog's bottom follow it.
void ShowTexturePage(CDialog* host, const CTextureEffectRef& effect, std::unique_ptr<CTextureSetupPage>& page);
// The registry's names into the host's effect list, the reference's entry selected.
void FillTextureEffectList(CDialog* host, const CTextureEffectRef& effect);

class CTextureEffectDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1463;
    static constexpr UINT kEffectListId = 1076;

    explicit CTextureEffectDlg(CWnd* parent = nullptr);
    ~CTextureEffectDlg() override;

    void SetEffect(const CTextureEffectRef& effect) { m_effect = effect; }
    const CTextureEffectRef& GetEffect() const { return m_effect; }
    // Chooses the registry's entry as the list does.
    void SelectEffect(int index);
    CTextureSetupPage* Panel() const { return m_panel.get(); }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void BuildPanel();
    void Notify();

    CTextureEffectRef m_effect;
    std::unique_ptr<CTextureSetupPage> m_panel;
};
