/*
 * Ties a settings dialog to the effect it shows: SetEffect links the two and loads the values, and
 * the destructor undoes the link.
 */
#include "imagefx/ImageEffectDlg.h"

#include "formfx/EffectSettingsDlg.h"
#include "formfx/SettingsDialogLink.h"
#include "imagefx/ImageEffect.h"

CImageEffectDlg::CImageEffectDlg(int templateId)
    : CDialog(static_cast<UINT>(templateId)), m_templateId(templateId)
{
}

CImageEffectDlg::~CImageEffectDlg()
{
    UnlinkSettingsDialog(this, m_effect);
}

void CImageEffectDlg::SetEffect(CImageEffect* effect)
{
    // On false nothing is loaded and m_effectType keeps its last value; effect is dereferenced
    // only past this test.
    if (!LinkSettingsDialog(this, m_effect, effect, [](CImageEffectDlg* d) { d->SetEffect(nullptr); })) return;
    m_effectType = effect->GetType();
    LoadFromEffect();
}

BOOL CImageEffectDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == static_cast<UINT>(EFFECTNOTIFY_RELOAD)) UpdateData(FALSE);
    return CDialog::OnNotify(wParam, lParam, result);
}
