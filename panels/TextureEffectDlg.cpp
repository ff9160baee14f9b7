#include "panels/TextureEffectDlg.h"

#include "paint/TextureEffectRegistry.h"
#include "panels/ColorNotify.h"
#include "platform/ComboBox.h"

CTextureEffectDlg::CTextureEffectDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

CTextureEffectDlg::~CTextureEffectDlg()
{
    if (m_panel && m_panel->GetSafeHwnd()) m_panel->DestroyWindow();
}

BOOL CTextureEffectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTextureEffectRegistry& registry = GetTextureEffectRegistry();
    if (CWnd* list = GetDlgItem(kEffectListId)) {
        registry.FillComboBox(list->m_hWnd);
        static_cast<CComboBox*>(list)->SetCurSel(registry.Find(m_effect.GetName()));
    }
    BuildPanel();
    return TRUE;
}

void CTextureEffectDlg::BuildPanel()
{
    if (m_panel && m_panel->GetSafeHwnd()) m_panel->DestroyWindow();
    m_panel.reset();
    CTextureEffect* effect = m_effect.GetEffect();
    if (!effect) return;
    m_panel = effect->CreateSetupPage(this);
    if (!m_panel) return;
    m_panel->SetEffect(*effect);
    PlaceTexturePage(this, m_panel.get());
}

void CTextureEffectDlg::Notify()
{
    NMEFFECTCHANGE record;
    record.hdr = {m_hWnd, kEffectListId, NM_EFFECTCHANGE};
    record.effect = &m_effect;
    if (CWnd* to = GetOwner()) to->SendMessage(WM_NOTIFY, kEffectListId, reinterpret_cast<LPARAM>(&record));
}

void CTextureEffectDlg::SelectEffect(int index)
{
    CTextureEffectRegistry& registry = GetTextureEffectRegistry();
    if (index < 0 || index >= registry.GetCount()) return;
    m_effect.SetName(registry.GetName(index));
    BuildPanel();
    UpdateData(FALSE);
    Notify();
}

BOOL CTextureEffectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kEffectListId && HIWORD(wParam) == CBN_SELCHANGE) {
        SelectEffect(static_cast<CComboBox*>(GetDlgItem(kEffectListId))->GetCurSel());
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CTextureEffectDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == NM_EFFECTCHANGE && m_panel && header->hwndFrom == m_panel->m_hWnd) {
        const auto* record = reinterpret_cast<const NMEFFECTCHANGE*>(lParam);
        if (record->effect) m_effect = *record->effect;
        Notify();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
