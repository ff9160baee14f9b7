/*
 * Links settings pages to effects and carries control changes into them. MakeSettingsPanel looks
 * up a maker by effect type, creates the page and attaches the effect; afterwards
 * HandleSliderNotification leads slider changes to ApplyControls, which reads the controls, marks
 * the effect dirty and notifies the parent. Undo snapshots can bracket that path.
 */
#include "formfx/EffectSettingsDlg.h"

#include "formfx/FormEffect.h"
#include "formfx/SettingsDialogLink.h"
#include "geometry/ValueControl.h"
#include "model/GraphObj.h"
#include "model/ObjectUndo.h"
#include "model/Scene.h"

#include <map>

namespace {
std::map<int32_t, SettingsPanelMaker>& PanelMakers()
{
    // A function-local static is built on first use, so makers can be installed during static
    // initialisation in any order.
    static std::map<int32_t, SettingsPanelMaker> makers;
    return makers;
}
} // namespace

void SetSettingsPanelMaker(int32_t effectType, SettingsPanelMaker maker)
{
    PanelMakers()[effectType] = maker;
}

std::unique_ptr<CEffectSettingsDlg> MakeSettingsPanel(CFormEffect& effect, CWnd* parent)
{
    const auto found = PanelMakers().find(effect.GetType());
    if (found == PanelMakers().end() || !found->second) return nullptr;
    std::unique_ptr<CEffectSettingsDlg> dialog = found->second();
    if (!dialog || !dialog->CreatePage(parent)) return nullptr;
    // Attached last, because AttachEffect calls UpdateFromEffect, and the controls it fills exist
    // only once the page is created.
    dialog->AttachEffect(&effect);
    return dialog;
}

CEffectSettingsDlg::CEffectSettingsDlg(int templateId)
    : CDialog(static_cast<UINT>(templateId)), m_templateId(templateId)
{
}

CEffectSettingsDlg::~CEffectSettingsDlg()
{
    UnlinkSettingsDialog(this, m_effect);
}

CGraphObj* CEffectSettingsDlg::EffectOwner() const
{
    CScene* scene = FindScene();
    CFormEffect* effect = GetEffect();
    if (!scene || !effect) return nullptr;
    for (int i = 0; i < scene->GetObjectCount(); ++i)
        if (scene->GetObjectAt(i)->GetFormEffect() == effect) return scene->GetObjectAt(i);
    return nullptr;
}

void CEffectSettingsDlg::AttachEffect(CFormEffect* effect)
{
    // When the link helper returns false, the remembered type stays as it was and the controls are
    // not reloaded.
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

void CEffectSettingsDlg::ApplyControls()
{
    if (!m_effect) return;
    UpdateData(TRUE);
    m_effect->SetDirty(1);
    NotifyPage(EFFECTNOTIFY_CHANGED);
}

void CEffectSettingsDlg::NotifyPage(int code)
{
    NMHDR header{};
    header.hwndFrom = GetSafeHwnd();
    header.idFrom = 0;
    header.code = static_cast<UINT>(code);
    // SendMessage returns only after the parent has handled the notice, so the header may live on
    // the stack.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

void CEffectSettingsDlg::ApplyControlsWithUndo()
{
    if (!m_effect) return;
    SaveUndoOfSelectedObject();
    ApplyControls();
    RecordCurrentObjectUndo();
}

bool CEffectSettingsDlg::HandleSliderNotification(UINT code, int acts)
{
    int act = 0;
    if (code == CCN_BEGINCHANGE) act = kSliderBegin;
    else if (code == CCN_CHANGE) act = kSliderChange;
    else if (code == CCN_ENDCHANGE) act = kSliderEnd;
    if (act == 0) return false;
    // An unrequested notification still counts as handled: with acts = kSliderChange, a begin
    // gives 2 & 1 = 0 and returns true without action.
    if (!(acts & act) || !m_effect) return true;
    if (act == kSliderBegin) {
        m_sliderUndo.Begin();
    } else if (act == kSliderChange) {
        // Asks for the "before" snapshot ahead of ApplyControls, which covers a change that no
        // begin notification preceded.
        if (acts & kSliderBegin) m_sliderUndo.Begin();
        ApplyControls();
    } else {
        m_sliderUndo.End();
    }
    return true;
}
