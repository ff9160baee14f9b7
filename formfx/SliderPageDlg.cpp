/*
 * Binds a generic page to whatever fields its effect offers. The list is fetched afresh for each
 * use, because its ranges and visibility follow the current settings; without a suitable effect it
 * is empty and the loops do nothing.
 */
#include "formfx/SliderPageDlg.h"

#include "formfx/FormEffect.h"
#include "formfx/SliderFieldExchange.h"
#include "geometry/ValueControl.h"

std::vector<CSliderField> CSliderPageDlg::Fields() const
{
    auto* source = dynamic_cast<CSliderFieldSource*>(GetEffect());
    return source ? source->GetSliderFields() : std::vector<CSliderField>{};
}

void CSliderPageDlg::UpdateFromEffect()
{
    if (!GetSafeHwnd()) return;
    // Ranges and texts come before the values, which need them to be shown properly.
    SetSliderFieldRanges(this, Fields(), m_listsFilled);
    UpdateData(FALSE);
}

void CSliderPageDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    if (!GetEffect()) return;
    ExchangeSliderFields(dx, Fields());
    ShowSliderFields(this, Fields());
}

BOOL CSliderPageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (const CSliderField& f : Fields()) {
        if (f.id != id) continue;
        if (f.kind == CSliderField::Kind::list) {
            if (code != CBN_SELCHANGE) break;
            ApplyControlsWithUndo();
            return TRUE;
        }
        if (HandleSliderNotification(code, kSliderBegin | kSliderChange | kSliderEnd)) return TRUE;
        // A notification not taken here goes on to the base class.
        break;
    }
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
