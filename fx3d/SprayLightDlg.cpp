/*
 * Moves the light's direction, lengths and colour between the page's controls and a
 * CSprayLightForm. Sliders report through OnCommand, while the colour swatch reports through
 * OnNotify. Both end in DoDataExchange, which handles the swatch by messages because it holds a
 * whole fill rather than a number.
 */
#include "fx3d/SprayLightDlg.h"

#include "fx3d/SprayLightForm.h"
#include "geometry/ValueControl.h"
#include "model/ObjectUndo.h"
#include "paint/FillStyle.h"

namespace {
constexpr int kSliders[] = {CSprayLightDlg::kLongitude, CSprayLightDlg::kLatitude, CSprayLightDlg::kLength,
                            CSprayLightDlg::kMaxLength};
// The swatch ("ColorIconCtrl") takes a fill with this message (wParam 1) and copies its own out
// (wParam 2); it tells a finished change with the fill notification.
constexpr UINT kSwatchFill = 1280;
constexpr UINT kSwatchChanged = 35;

// On a save pass the swatch fills in a local CFillStyle and only its colour is kept; otherwise a
// plain colour fill is sent to it. With no swatch on the page the colour stays unchanged.
void ExchangeSwatchColour(CDataExchange* dx, int id, uint32_t& colour)
{
    CWnd* swatch = dx && dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!swatch) return;
    CFillStyle fill;
    if (dx->m_bSaveAndValidate) {
        swatch->SendMessage(kSwatchFill, 2, reinterpret_cast<LPARAM>(&fill));
        colour = fill.color;
        return;
    }
    // The type is set as well, so that the swatch receives a solid colour whatever a new
    // CFillStyle defaults to.
    fill.type = CFillStyle::kColor;
    fill.color = colour;
    swatch->SendMessage(kSwatchFill, 1, reinterpret_cast<LPARAM>(&fill));
}
} // namespace

BOOL CSprayLightDlg::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    SetSliderEditRange(this, kLongitude, 0, 360);
    // Up to 90 degrees the cosine of the latitude is not negative, so the rays never get a
    // negative z direction.
    SetSliderEditRange(this, kLatitude, 0, 90);
    SetSliderEditRange(this, kLength, 0, 100);
    SetSliderEditRange(this, kMaxLength, 0, 1000);
    // The values go in after the ranges are set.
    UpdateFromEffect();
    return TRUE;
}

void CSprayLightDlg::UpdateFromEffect()
{
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CSprayLightDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    auto* effect = dynamic_cast<CSprayLightForm*>(GetEffect());
    if (!effect) return;
    DDX_SliderEdit(dx, kLongitude, effect->Params().longitude);
    DDX_SliderEdit(dx, kLatitude, effect->Params().latitude);
    DDX_SliderEdit(dx, kLength, effect->Params().length);
    DDX_SliderEdit(dx, kMaxLength, effect->maxLength);
    ExchangeSwatchColour(dx, kColour, effect->colour);
}

BOOL CSprayLightDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    for (int slider : kSliders)
        if (id == slider && HandleSliderNotification(HIWORD(wParam), kSliderBegin | kSliderChange | kSliderEnd))
            return TRUE;
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}

BOOL CSprayLightDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // A colour chosen on the swatch goes in at once, as one undo step, not with the next slider
    // drag (which might never come).
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == kSwatchChanged && GetEffect()) {
        const CWnd* swatch = GetDlgItem(kColour);
        // Notification codes are private to each kind of control, so the sender is compared too:
        // another control may use the same number. The message still goes on to the base class.
        if (swatch && header->hwndFrom == swatch->m_hWnd) ApplyControlsWithUndo();
    }
    return CEffectSettingsDlg::OnNotify(wParam, lParam, result);
}
