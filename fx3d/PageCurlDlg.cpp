/*
 * Moves the curl's three sliders and the light switch between the controls and the effect, with
 * DoDataExchange serving both directions. OnInitDialog sets the ranges and then fills the
 * controls; later commands are tried here first and go to the base dialog when nothing here takes
 * them. The light dialog runs through m_lightRun, which sees each window message before the base
 * does.
 */
#include "fx3d/PageCurlDlg.h"

#include "fx3d/PageCurlForm.h"
#include "geometry/ValueControl.h"

namespace {
constexpr int kSliders[] = {CPageCurlDlg::kDegree, CPageCurlDlg::kDirection, CPageCurlDlg::kRadius};
}

BOOL CPageCurlDlg::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    SetSliderEditRange(this, kDegree, 0, 100);
    SetSliderEditRange(this, kDirection, 0, 360);
    // Radius starts at 2, the same floor that CreateMesh enforces through kMinRadius.
    SetSliderEditRange(this, kRadius, 2, 1000);
    UpdateFromEffect();
    return TRUE;
}

void CPageCurlDlg::UpdateFromEffect()
{
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CPageCurlDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    // The cast gives null for no effect or one of another type; the controls then keep what they
    // show.
    auto* effect = dynamic_cast<CPageCurlForm*>(GetEffect());
    if (!effect) return;
    DDX_Check(dx, kEnableLight, effect->enableLight);
    DDX_SliderEdit(dx, kDegree, effect->Degree());
    DDX_SliderEdit(dx, kDirection, effect->direction);
    DDX_SliderEdit(dx, kRadius, effect->radius);
}

BOOL CPageCurlDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (int slider : kSliders)
        if (id == slider && HandleSliderNotification(code, kSliderBegin | kSliderChange | kSliderEnd)) return TRUE;
    if (id == kEnableLight && code == BN_CLICKED) {
        ApplyControlsWithUndo();
        return TRUE;
    }
    if (id == kModifyLight && code == BN_CLICKED) {
        // The effect has no eye: the dialog shows its lights with the eye's bar greyed.
        if (auto* effect = dynamic_cast<CPageCurlForm*>(GetEffect())) m_lightRun.Run(*this, EyeLightForm::Full, effect->lights, nullptr);
        return TRUE;
    }
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}

BOOL CPageCurlDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (m_lightRun.TakeMessage(*this, message, result)) return TRUE;
    return CEffectSettingsDlg::OnWndMsg(message, wParam, lParam, result);
}
