#pragma once

// The setup page of a texture effect: a child dialog made from the texture's template, holding
// an effect object of its own texture. The "Texture Effect Setup" dialogs host one at a time
// (PlaceTexturePage) and hear of every change through NM_EFFECTCHANGE. The empty page of
// "NoEffect" (template 1471) is this class as it stands; textures with parameters derive from it.

#include "imagefx/TextureEffect.h"
#include "platform/Dialog.h"

#include <memory>
#include <string>

constexpr UINT kNoEffectPageTemplate = 1471;
constexpr UINT kTexturePageChangeCode = 0x88a;  // a slider or the Direction edit changed
constexpr UINT kTexturePagePlaceId = 635;       // the hidden static the page goes onto

class CTextureSetupPage : public CDialog {
public:
    CTextureSetupPage(UINT templateId, std::string effectName, std::unique_ptr<CTextureEffect> effect);

    // The window as a visible child of parent.
    BOOL CreatePage(CWnd* parent);
    // The given effect's parameters into the page's effect and its controls.
    void SetEffect(const CTextureEffect& effect);
    // The page's parameters into the given effect.
    void GetEffect(CTextureEffect& effect) const;
    CTextureEffect* Effect() const { return m_effect.get(); }
    const std::string& EffectName() const { return m_effectName; }

protected:
    BOOL OnInitDialog() override;
    // A control's change: everything is read into the effect and the owner is told.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void NotifyChanged();
    void OnOK() override { UpdateData(TRUE); }
    void OnCancel() override { UpdateData(FALSE); }

private:
    std::string m_effectName;
    std::unique_ptr<CTextureEffect> m_effect;
};

// Puts a texture page on a "Texture Effect Setup" dialog: its top-left corner on control 635,
// the Ok and Cancel buttons 10 pixels under it and the dialog's bottom 15 pixels under Ok.
void PlaceTexturePage(CDialog* host, CTextureSetupPage* page);
