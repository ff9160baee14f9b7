/*
 * Connects five sliders to a 3D rotation effect: three angles and the centre point. Ranges are
 * constants, so they are set once when the page opens, and later refreshes only reload the values.
 */
#include "fx3d/Rotate3DDlg.h"

#include "fx3d/Rotate3DForm.h"
#include "geometry/ValueControl.h"

BOOL CRotate3DDlg::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    for (int id : {kRotateX, kRotateY, kRotateZ}) SetSliderEditRange(this, id, 0, kMaxAngle);
    for (int id : {kCentreX, kCentreY}) SetSliderEditRange(this, id, 0, 100);
    return TRUE;
}

void CRotate3DDlg::UpdateFromEffect()
{
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CRotate3DDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    auto* effect = dynamic_cast<CRotate3DForm*>(GetEffect());
    // With no effect of this class attached, the exchange stops after the base page's own fields.
    if (!effect) return;
    CVector3f& r = effect->Params().rotation;
    DDX_SliderEdit(dx, kRotateX, r.x);
    DDX_SliderEdit(dx, kRotateY, r.y);
    DDX_SliderEdit(dx, kRotateZ, r.z);
    // The centre lives in the effect itself, while the angles belong to its parameter object; both
    // are written in place.
    DDX_SliderEdit(dx, kCentreX, effect->centre.x);
    DDX_SliderEdit(dx, kCentreY, effect->centre.y);
}

BOOL CRotate3DDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if ((id == kRotateX || id == kRotateY || id == kRotateZ || id == kCentreX || id == kCentreY) &&
        HandleSliderNotification(HIWORD(wParam), kSliderBegin | kSliderChange | kSliderEnd))
        return TRUE;
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
