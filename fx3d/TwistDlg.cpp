/*
 * Ties two sliders to the live twist effect: DoDataExchange moves the values either way, and
 * OnCommand offers slider notifications to the shared handler before the base class sees them.
 */
#include "fx3d/TwistDlg.h"

#include "fx3d/TwistForm.h"
#include "geometry/ValueControl.h"

BOOL CTwistDlg::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    SetSliderEditRange(this, kDegree, 0, 100);
    SetSliderEditRange(this, kMaxAngle, 0, 1080);
    return TRUE;
}

void CTwistDlg::UpdateFromEffect()
{
    // An effect can change before the page has a window; there are no controls to fill then.
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CTwistDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    auto* effect = dynamic_cast<CTwistForm*>(GetEffect());
    if (!effect) return;
    DDX_SliderEdit(dx, kDegree, effect->Degree());
    DDX_SliderEdit(dx, kMaxAngle, effect->maxAngle);
}

BOOL CTwistDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if ((id == kDegree || id == kMaxAngle) &&
        HandleSliderNotification(HIWORD(wParam), kSliderBegin | kSliderChange | kSliderEnd))
        return TRUE;
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
