/*
 * Runs a chosen texture effect as a painter filter and provides its setup dialog. The dialog edits
 * its own copy, m_effect, and each change from the list or the page ends in SendPending, which
 * hands that copy to the filter. Apply works from the filter's current value, not from the dialog.
 */
#include "panels/TextureProcessFilter.h"

#include "paint/TextureEffectRegistry.h"
#include "panels/ColorNotify.h"
#include "panels/TextureEffectDlg.h"
#include "platform/ComboBox.h"

CPainterFilterDlg* CTextureProcessFilter::CreateDialog()
{
    auto* dialog = new CTextureProcessDlg(this);
    // Starts the dialog from the filter's present choice; later edits reach the filter only
    // through SendPending.
    dialog->m_effect = current;
    return dialog;
}

void CTextureProcessFilter::Apply()
{
    // Starting again from the source each time keeps repeated runs from piling one effect on
    // another. Without an effect object the result is the plain source.
    work = source;
    if (CTextureEffect* effect = current.GetEffect(); effect && work.pixels) effect->Apply(work);
}

CTextureProcessDlg::CTextureProcessDlg(CTextureProcessFilter* filter) : CPainterFilterDlg(kTemplateId, filter) {}

CTextureProcessDlg::~CTextureProcessDlg()
{
    if (m_page && m_page->GetSafeHwnd()) m_page->DestroyWindow();
}

BOOL CTextureProcessDlg::OnInitDialog()
{
    CPainterFilterDlg::OnInitDialog();
    FillTextureEffectList(this, m_effect);
    ShowTexturePage(this, m_effect, m_page);
    StartFilter();
    UpdateData(FALSE);
    return TRUE;
}

void CTextureProcessDlg::SendPending()
{
    // A filter of another type, or none, makes the cast null and nothing is sent.
    if (auto* filter = dynamic_cast<CTextureProcessFilter*>(m_filter)) filter->SetPending(m_effect);
}

void CTextureProcessDlg::SelectEffect(int index)
{
    const CTextureEffectRegistry& registry = GetTextureEffectRegistry();
    if (index < 0 || index >= registry.GetCount()) return;
    // A new effect object: the chosen effect starts from its defaults.
    m_effect.SetName(registry.GetName(index));
    ShowTexturePage(this, m_effect, m_page);
    UpdateData(FALSE);
    SendPending();
}

BOOL CTextureProcessDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == CTextureEffectDlg::kEffectListId && HIWORD(wParam) == CBN_SELCHANGE) {
        SelectEffect(static_cast<CComboBox*>(GetDlgItem(CTextureEffectDlg::kEffectListId))->GetCurSel());
        return TRUE;
    }
    return CPainterFilterDlg::OnCommand(wParam, lParam);
}

BOOL CTextureProcessDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Only the present page's own window is heard; other notifications go to the base class.
    if (header && header->code == NM_EFFECTCHANGE && m_page && header->hwndFrom == m_page->m_hWnd) {
        const auto* record = reinterpret_cast<const NMEFFECTCHANGE*>(lParam);
        if (record->effect) m_effect = *record->effect;
        SendPending();
        if (result) *result = 0;
        return TRUE;
    }
    return CPainterFilterDlg::OnNotify(wParam, lParam, result);
}
