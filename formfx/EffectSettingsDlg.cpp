#include "formfx/EffectSettingsDlg.h"

#include "formfx/FormEffect.h"
#include "formfx/SettingsDialogLink.h"

CEffectSettingsDlg::CEffectSettingsDlg(int templateId)
    : CDialog(static_cast<UINT>(templateId)), m_templateId(templateId)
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

BOOL CEffectSettingsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == static_cast<UINT>(EFFECTNOTIFY_RELOAD)) UpdateData(FALSE);
    return CDialog::OnNotify(wParam, lParam, result);
}
