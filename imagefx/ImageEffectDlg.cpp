#include "imagefx/ImageEffectDlg.h"

#include "imagefx/ImageEffect.h"

CImageEffectDlg::CImageEffectDlg(int templateId) : m_templateId(templateId)
{
}

CImageEffectDlg::~CImageEffectDlg()
{
    if (m_effect && m_effect->GetSettingsDialog() == this) m_effect->SetSettingsDialog(nullptr);
}

void CImageEffectDlg::SetEffect(CImageEffect* effect)
{
    if (m_effect && m_effect != effect && m_effect->GetSettingsDialog() == this) m_effect->SetSettingsDialog(nullptr);
    m_effect = effect;
    if (!effect) return;
    // An effect moves to this dialog; a dialog it had before no longer shows it.
    CImageEffectDlg* previous = effect->GetSettingsDialog();
    if (previous && previous != this) previous->m_effect = nullptr;
    effect->SetSettingsDialog(this);
    m_effectType = effect->GetType();
    LoadFromEffect();
}
