/*
 * Ties four sliders to the fields of the explode effect. Opening the page sets their ranges and
 * fills them, and DoDataExchange carries the values both ways.
 */
#include "fx3d/ExplodeDlg.h"

#include "fx3d/ExplodeForm.h"
#include "geometry/ValueControl.h"

namespace {
constexpr int kSliders[] = {CExplodeDlg::kDegree, CExplodeDlg::kVelocity, CExplodeDlg::kAccelerate,
                            CExplodeDlg::kGravity};
}

BOOL CExplodeDlg::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    for (int id : kSliders) SetSliderEditRange(this, id, 0, 100);
    UpdateFromEffect();
    return TRUE;
}

// May be called before the page has a window; it then does nothing, and OnInitDialog fills the
// controls later.
void CExplodeDlg::UpdateFromEffect()
{
    if (GetSafeHwnd()) UpdateData(FALSE);
}

// The same calls serve both directions, with dx deciding which. If the page's effect is not a
// CExplodeForm, the four controls are left alone.
void CExplodeDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    auto* effect = dynamic_cast<CExplodeForm*>(GetEffect());
    if (!effect) return;
    DDX_SliderEdit(dx, kDegree, effect->Degree());
    DDX_SliderEdit(dx, kVelocity, effect->velocity);
    DDX_SliderEdit(dx, kAccelerate, effect->accelerate);
    DDX_SliderEdit(dx, kGravity, effect->gravity);
}

BOOL CExplodeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    for (int slider : kSliders)
        if (id == slider && HandleSliderNotification(HIWORD(wParam), kSliderBegin | kSliderChange | kSliderEnd))
            return TRUE;
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
