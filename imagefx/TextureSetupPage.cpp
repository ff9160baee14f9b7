#include "imagefx/TextureSetupPage.h"

#include "paint/TextureEffectRef.h"
#include "platform/PagePlacement.h"
#include "platform/WinUser.h"

namespace {
constexpr UINT kEffectChangeCode = 135;

struct EffectChange {
    NMHDR hdr{};
    const CTextureEffectRef* effect = nullptr;
};
}  // namespace

CTextureSetupPage::CTextureSetupPage(UINT templateId, std::string effectName, std::unique_ptr<CTextureEffect> effect)
    : CDialog(templateId), m_effectName(std::move(effectName)), m_effect(std::move(effect))
{
}

BOOL CTextureSetupPage::CreatePage(CWnd* parent)
{
    if (!Create(GetTemplateId(), parent)) return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CTextureSetupPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateData(FALSE);
    // The focus stays where it was: a user walking the effect list with the arrow keys keeps
    // walking it while each texture's page comes up beside it.
    return FALSE;
}

void CTextureSetupPage::SetEffect(const CTextureEffect& effect)
{
    if (m_effect) m_effect->CopyFrom(effect);
    if (m_hWnd) UpdateData(FALSE);
}

void CTextureSetupPage::GetEffect(CTextureEffect& effect) const
{
    if (m_effect) effect.CopyFrom(*m_effect);
}

void CTextureSetupPage::NotifyChanged()
{
    CWnd* to = GetOwner();
    if (!to) return;
    CTextureEffectRef ref;
    ref.SetName(m_effectName);
    if (m_effect && ref.GetEffect()) ref.GetEffect()->CopyFrom(*m_effect);
    EffectChange record;
    record.hdr = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), kEffectChangeCode};
    record.effect = &ref;
    to->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&record));
}

BOOL CTextureSetupPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(wParam);
    if (lParam && (code == kTexturePageChangeCode || code == CBN_SELCHANGE)) {
        UpdateData(TRUE);
        NotifyChanged();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void PlaceTexturePage(CDialog* host, CTextureSetupPage* page)
{
    if (!host || !page || !page->GetSafeHwnd()) return;
    CRect place;
    if (CWnd* anchor = host->GetDlgItem(kTexturePagePlaceId)) {
        anchor->GetWindowRect(&place);
        host->ScreenToClient(&place);
    }
    CRect own;
    page->GetWindowRect(&own);
    page->SetWindowPos(nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const int buttonsTop = place.top + own.Height() + 10;
    int okBottom = buttonsTop;
    for (UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)})
        if (CWnd* button = host->GetDlgItem(id)) {
            CRect r;
            button->GetWindowRect(&r);
            host->ScreenToClient(&r);
            button->SetWindowPos(nullptr, r.left, buttonsTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            if (id == IDOK) okBottom = buttonsTop + r.Height();
        }
    // The dialog's frame ends 15 pixels under Ok. Opened, the dialog is not framed yet, so its
    // borders are not known: the platform finishes the size once they are.
    SetHostBottomAtClientY(host, okBottom + 15);
    page->ShowWindow(SW_SHOW);
}
