/*
 * Connects three slider fields to the effect being edited: the ranges are set once at start-up,
 * and DoDataExchange then moves values both ways between the controls and the effect's own
 * members.
 */
#include "formfx/BlockScaleDlg.h"

#include "formfx/BlockScaleForm.h"
#include "geometry/ValueControl.h"

BOOL CBlockScaleDlg::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    SetSliderEditRange(this, kDegree, 0, 100);
    SetSliderEditRange(this, kHorizontal, 1, kMaxBlockCount);
    SetSliderEditRange(this, kVertical, 1, kMaxBlockCount);
    return TRUE;
}

void CBlockScaleDlg::UpdateFromEffect()
{
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CBlockScaleDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    auto* effect = dynamic_cast<CBlockScaleForm*>(GetEffect());
    // With no effect, or one of another type, the fields are left alone.
    if (!effect) return;
    DDX_SliderEdit(dx, kDegree, effect->Params().degree);
    DDX_SliderEditInt(dx, kHorizontal, effect->H);
    DDX_SliderEditInt(dx, kVertical, effect->V);
}

BOOL CBlockScaleDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // Notifications that are not handled here still reach the base class.
    if ((id == kDegree || id == kHorizontal || id == kVertical) &&
        HandleSliderNotification(HIWORD(wParam), kSliderBegin | kSliderChange | kSliderEnd))
        return TRUE;
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
