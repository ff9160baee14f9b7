/*
 * Connects the fire effect's parameters to sliders and check boxes. Opening the page sets the
 * ranges from kRanges and fills the controls; OnCommand then sends slider notices and clicks on
 * the boxes to the base class helpers. DoDataExchange carries the values both ways and has the
 * fire system reset when a setting it is built from has changed.
 */
#include "fx3d/FireDlg.h"

#include "fx3d/FireEffect.h"
#include "geometry/ValueControl.h"

namespace {
struct Range {
    int id, minimum, maximum;
};
// OnInitDialog and OnCommand both walk this table, so a slider added here gets its range and its
// notifications together; it still needs its own line in DoDataExchange.
constexpr Range kRanges[] = {{CFireDlg::kWindX, 0, 50},     {CFireDlg::kWindY, 0, 50},
                             {CFireDlg::kNumber, 0, CFireEffect::kMaxNumber},
                             {CFireDlg::kSize, 0, 500},     {CFireDlg::kVelocity, 0, 500},
                             {CFireDlg::kLife, 0, 200},     {CFireDlg::kSourceCount, 1, 512},
                             {CFireDlg::kAlpha, 0, 100}};
} // namespace

BOOL CFireDlg::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    for (const Range& r : kRanges) SetSliderEditRange(this, r.id, r.minimum, r.maximum);
    UpdateFromEffect();
    return TRUE;
}

void CFireDlg::UpdateFromEffect()
{
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CFireDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    auto* fire = dynamic_cast<CFireEffect*>(GetEffect());
    if (!fire) return;
    CFireParams& p = fire->Params();
    DDX_SliderEdit(dx, kWindX, p.wind.x);
    DDX_SliderEdit(dx, kWindY, p.wind.y);
    DDX_SliderEditInt(dx, kNumber, p.number);
    DDX_SliderEdit(dx, kSize, p.size);
    DDX_SliderEdit(dx, kVelocity, p.velocity);
    DDX_SliderEdit(dx, kLife, p.life);
    DDX_SliderEdit(dx, kAlpha, p.alpha);
    // Remembered before the exchange can overwrite them, so that the comparison at the end can
    // tell whether one of the three changed.
    const int32_t sources[3] = {fire->emitSourceCount, fire->contourSource, fire->vapour};
    DDX_SliderEditInt(dx, kSourceCount, fire->emitSourceCount);
    // Ticked means additive, which is mix mode 0.
    int additive = fire->mixMode == CFireSystem::kAdditive ? 1 : 0;
    DDX_Check(dx, kAddMix, additive);
    DDX_Check(dx, kContour, fire->contourSource);
    DDX_Check(dx, kVapour, fire->vapour);
    // When the controls are only being filled, the effect must stay as it is, so the mix mode and
    // the reset are reached only on saving.
    if (!dx->m_bSaveAndValidate) return;
    fire->mixMode = additive ? CFireSystem::kAdditive : CFireSystem::kAlphaBlend;
    // The flames' sources and sprites follow these three: made anew from the picture.
    if (sources[0] != fire->emitSourceCount || sources[1] != fire->contourSource || sources[2] != fire->vapour)
        fire->ResetFireSystem();
}

BOOL CFireDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // A check box has no drag to follow, so a single click is applied as one complete undo step.
    if ((id == kAddMix || id == kContour || id == kVapour) && code == BN_CLICKED) {
        ApplyControlsWithUndo();
        return TRUE;
    }
    for (const Range& r : kRanges)
        if (id == r.id && HandleSliderNotification(code, kSliderBegin | kSliderChange | kSliderEnd)) return TRUE;
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
