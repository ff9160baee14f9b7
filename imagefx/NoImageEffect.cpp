/*
 * Registers the pass-through image effect and builds its settings page.
 */
#include "imagefx/NoImageEffect.h"

#include "imagefx/ImageEffectDlg.h"
#include "imagefx/ImageEffectRegistrar.h"

namespace {
const CImageEffectRegistrar<CNoImageEffect> g_registrar(&CPassThroughParams::CreateDefault);
}

std::unique_ptr<CImageEffectDlg> CNoImageEffect::CreateSettingsDialog(CWnd* parent)
{
    auto dialog = std::make_unique<CImageEffectDlg>(kTemplateId);
    // The effect is bound only once the page exists; on failure the dialog is freed here.
    if (!dialog->CreatePage(parent)) return nullptr;
    dialog->SetEffect(this);
    return dialog;
}
