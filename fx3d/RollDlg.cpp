/*
 * Ties four sliders to the bend and rotation of a cylinder or sphere effect. Opening the page sets
 * the fixed Degree range, then the refresh sets the ranges that depend on the effect and loads the
 * values. Slider messages are offered to the shared slider handler first.
 */
#include "fx3d/RollDlg.h"

#include "fx3d/RollForm.h"
#include "geometry/ValueControl.h"

BOOL CRollDlg::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    SetSliderEditRange(this, kDegree, 0, 100);
    UpdateFromEffect();
    return TRUE;
}

void CRollDlg::UpdateFromEffect()
{
    // A refresh can come before the window exists; there are no controls to fill then.
    if (!GetSafeHwnd()) return;
    if (auto* effect = dynamic_cast<CRollForm*>(GetEffect()))
        for (int id : {kRotateX, kRotateY, kRotateZ}) SetSliderEditRange(this, id, 0, effect->GetMaxRotation());
    UpdateData(FALSE);
}

void CRollDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    auto* effect = dynamic_cast<CRollForm*>(GetEffect());
    if (!effect) return;
    // A reference, so saving from the controls writes straight into the effect's live values.
    CRollParams& p = effect->Params();
    DDX_SliderEdit(dx, kDegree, p.degree);
    DDX_SliderEdit(dx, kRotateX, p.rotation.x);
    DDX_SliderEdit(dx, kRotateY, p.rotation.y);
    DDX_SliderEdit(dx, kRotateZ, p.rotation.z);
}

BOOL CRollDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if ((id == kDegree || id == kRotateX || id == kRotateY || id == kRotateZ) &&
        HandleSliderNotification(HIWORD(wParam), kSliderBegin | kSliderChange | kSliderEnd))
        return TRUE;
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
