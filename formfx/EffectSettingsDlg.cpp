#include "formfx/EffectSettingsDlg.h"

#include "formfx/FormEffect.h"
#include "formfx/SettingsDialogLink.h"

CEffectSettingsDlg::CEffectSettingsDlg(int templateId) : m_templateId(templateId)
{
}

CEffectSettingsDlg::~CEffectSettingsDlg()
{
    UnlinkSettingsDialog(this, m_effect);
}

void CEffectSettingsDlg::AttachEffect(CFormEffect* effect)
{
    if (!LinkSettingsDialog(this, m_effect, effect, [](CEffectSettingsDlg* d) { d->AttachEffect(nullptr); })) return;
    m_effectType = effect->GetType();
    UpdateFromEffect();
}
