#include "imagefx/ImageEffectDlg.h"

#include "formfx/SettingsDialogLink.h"
#include "imagefx/ImageEffect.h"

CImageEffectDlg::CImageEffectDlg(int templateId) : m_templateId(templateId)
{
}

CImageEffectDlg::~CImageEffectDlg()
{
    UnlinkSettingsDialog(this, m_effect);
}

void CImageEffectDlg::SetEffect(CImageEffect* effect)
{
    if (!LinkSettingsDialog(this, m_effect, effect, [](CImageEffectDlg* d) { d->SetEffect(nullptr); })) return;
    m_effectType = effect->GetType();
    LoadFromEffect();
}
