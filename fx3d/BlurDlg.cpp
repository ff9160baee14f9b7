/*
 * Ties a check box and a degree slider to a copy blur: values pass both ways through
 * DoDataExchange, and OnCommand hands clicks and slider notifications to the inherited apply and
 * slider handlers.
 */
#include "fx3d/BlurDlg.h"

#include "fx3d/CopyBlurEffect.h"
#include "geometry/ValueControl.h"

void CBlurDlg::UpdateFromEffect()
{
    if (!GetSafeHwnd()) return;
    // The range is set before the values go out, so the degree is shown against this effect's own
    // maximum.
    if (auto* blur = dynamic_cast<CCopyBlurEffect*>(GetEffect()))
        SetSliderEditRange(this, kDegree, 0, static_cast<int>(blur->GetMaxDegree()));
    UpdateData(FALSE);
}

void CBlurDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    auto* blur = dynamic_cast<CCopyBlurEffect*>(GetEffect());
    if (!blur) return;
    DDX_Check(dx, kCompensate, blur->compensateColor);
    DDX_SliderEdit(dx, kDegree, blur->Degree());
}

BOOL CBlurDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == kCompensate && code == BN_CLICKED) {
        ApplyControlsWithUndo();
        return TRUE;
    }
    if (id == kDegree && HandleSliderNotification(code, kSliderBegin | kSliderChange | kSliderEnd)) return TRUE;
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
