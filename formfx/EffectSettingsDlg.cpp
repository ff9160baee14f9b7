#include "formfx/EffectSettingsDlg.h"

#include "formfx/FormEffect.h"

CEffectSettingsDlg::CEffectSettingsDlg(int templateId) : m_templateId(templateId)
{
}

CEffectSettingsDlg::~CEffectSettingsDlg()
{
    if (m_effect && m_effect->GetSettingsDialog() == this) m_effect->SetSettingsDialog(nullptr);
}

void CEffectSettingsDlg::AttachEffect(CFormEffect* effect)
{
    if (m_effect && m_effect != effect && m_effect->GetSettingsDialog() == this) m_effect->SetSettingsDialog(nullptr);
    m_effect = effect;
    if (!effect) return;
    // An effect moves to this dialog; a dialog it had before no longer shows it.
    CEffectSettingsDlg* previous = effect->GetSettingsDialog();
    if (previous && previous != this) previous->m_effect = nullptr;
    effect->SetSettingsDialog(this);
    m_effectType = effect->GetType();
    UpdateFromEffect();
}
