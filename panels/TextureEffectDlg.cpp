/*
 * Lets the user pick a texture effect by name and edit it on a page that the effect itself
 * creates. Both ways of changing it, the list through OnCommand and the page through OnNotify,
 * first update m_effect and then call Notify, so the owner is told only after the new state is
 * stored. ShowTexturePage and FillTextureEffectList take the host as a parameter and can serve
 * other dialogs with the same controls.
 */
#include "panels/TextureEffectDlg.h"

#include "paint/TextureEffectRegistry.h"
#include "panels/ColorNotify.h"
#include "platform/ComboBox.h"

void ShowTexturePage(CDialog* host, const CTextureEffectRef& effect, std::unique_ptr<CTextureSetupPage>& page)
{
    // The window has to go while its C++ object still exists; reset frees the object next. With no
    // effect object the host is then left without a page.
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
    page.reset();
    CTextureEffect* object = effect.GetEffect();
    if (!object) return;
    page = object->CreateSetupPage(host);
    if (!page) return;
    page->SetEffect(*object);
    PlaceTexturePage(host, page.get());
}

void FillTextureEffectList(CDialog* host, const CTextureEffectRef& effect)
{
    CTextureEffectRegistry& registry = GetTextureEffectRegistry();
    if (CWnd* list = host->GetDlgItem(CTextureEffectDlg::kEffectListId)) {
        registry.FillComboBox(list->m_hWnd);
        static_cast<CComboBox*>(list)->SetCurSel(registry.Find(effect.GetName()));
    }
}

CTextureEffectDlg::CTextureEffectDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

CTextureEffectDlg::~CTextureEffectDlg()
{
    if (m_panel && m_panel->GetSafeHwnd()) m_panel->DestroyWindow();
}

BOOL CTextureEffectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillTextureEffectList(this, m_effect);
    BuildPanel();
    return TRUE;
}

void CTextureEffectDlg::BuildPanel() { ShowTexturePage(this, m_effect, m_panel); }

void CTextureEffectDlg::Notify()
{
    NMEFFECTCHANGE record;
    record.hdr = {m_hWnd, kEffectListId, NM_EFFECTCHANGE};
    // Points at the member itself. SendMessage returns only after the owner has handled the
    // record, so the record may live on the stack.
    record.effect = &m_effect;
    if (CWnd* to = GetOwner()) to->SendMessage(WM_NOTIFY, kEffectListId, reinterpret_cast<LPARAM>(&record));
}

void CTextureEffectDlg::SelectEffect(int index)
{
    CTextureEffectRegistry& registry = GetTextureEffectRegistry();
    // Also catches the -1 that GetCurSel returns when nothing is selected.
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
        // The page already shows these values, so it is not rebuilt here.
        if (record->effect) m_effect = *record->effect;
        Notify();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
