/*
 * Connects the water family's controls to the effect's wave key. UpdateFromEffect sets ranges and
 * loads values, commands read the controls back through the undo helper, and window messages are
 * offered to the light run first. With no water effect attached, the loading and the exchange of
 * its values are skipped.
 */
#include "formfx/WaveDlg.h"

#include "formfx/WaterWobbleForm.h"
#include "geometry/ValueControl.h"

CWaterWobbleForm* CWaveDlg::WaterEffect() const
{
    return dynamic_cast<CWaterWobbleForm*>(GetEffect());
}

BOOL CWaveDlg::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    // The Progress range is the same for the whole family; the others depend on the effect and
    // wait for UpdateFromEffect.
    SetSliderEditRange(this, kProgress, 0, 800);
    return TRUE;
}

void CWaveDlg::UpdateFromEffect()
{
    CWaterWobbleForm* effect = WaterEffect();
    if (!effect || !GetSafeHwnd()) return;
    CWaveSliderRanges ranges;
    // Virtual, so the same page shows frequencies up to 10 for one effect and up to 100 for
    // another. Ranges are set before the values are loaded.
    effect->GetSliderRanges(ranges);
    SetSliderEditRange(this, kStrength, static_cast<int>(ranges.strength[0]), static_cast<int>(ranges.strength[1]));
    SetSliderEditRange(this, kFrequency, static_cast<int>(ranges.frequency[0]), static_cast<int>(ranges.frequency[1]));
    SetSliderEditRange(this, kVelocity, static_cast<int>(ranges.velocity[0]), static_cast<int>(ranges.velocity[1]));
    SetSliderEditRange(this, kProgress, 0, 800);
    const int show = effect->GetHideLightControls() ? SW_HIDE : SW_SHOW;
    for (int id : {kEnableLight, kModifyLight})
        if (CWnd* item = GetDlgItem(id)) item->ShowWindow(show);
    UpdateData(FALSE);
}

void CWaveDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    CWaterWobbleForm* effect = WaterEffect();
    if (!effect) return;
    CWaveKey& key = effect->Wave().Key();
    DDX_SliderEdit(dx, kStrength, key.strength);
    DDX_SliderEdit(dx, kFrequency, key.frequency);
    DDX_SliderEdit(dx, kVelocity, key.velocity);
    DDX_SliderEdit(dx, kProgress, key.progress);
    // The flag sits behind accessors, so it passes through a local and is written back only when
    // saving.
    int lighting = effect->GetLighting();
    DDX_Check(dx, kEnableLight, lighting);
    if (dx->m_bSaveAndValidate) effect->SetLighting(lighting);
}

BOOL CWaveDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(wParam);
    const int id = LOWORD(wParam);
    if (id == kStrength || id == kFrequency || id == kVelocity || id == kProgress) {
        // Only the release counts: both snapshots are taken around the one read.
        if (code == CCN_ENDCHANGE) ApplyControlsWithUndo();
        // Begin and change are consumed without reading anything, so the effect keeps its old
        // values during a drag.
        if (code == CCN_BEGINCHANGE || code == CCN_CHANGE || code == CCN_ENDCHANGE) return TRUE;
    }
    if (id == kEnableLight && code == BN_CLICKED) {
        ApplyControlsWithUndo();
        return TRUE;
    }
    if (id == kModifyLight && code == BN_CLICKED) {
        // Works on the effect's own array of lights.
        if (CWaterWobbleForm* effect = WaterEffect()) m_lightRun.Run(*this, EyeLightForm::LightsOnly, effect->GetLights(), nullptr);
        return TRUE;
    }
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}

BOOL CWaveDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Asked before the base class; a message it takes goes no further.
    if (m_lightRun.TakeMessage(*this, message, result)) return TRUE;
    return CEffectSettingsDlg::OnWndMsg(message, wParam, lParam, result);
}
