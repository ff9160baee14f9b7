/*
 * Connects the page's controls with a CScrollRotateForm. DoDataExchange carries values both ways:
 * UpdateFromEffect runs it towards the controls, and a save pass writes into the effect. OnCommand
 * turns a new direction or a slider notification into an edit of the effect and hands everything
 * else to the base class.
 */
#include "fx3d/ScrollRotateDlg.h"

#include "fx3d/ScrollRotateForm.h"
#include "geometry/ValueControl.h"
#include "platform/ComboBox.h"

namespace {
constexpr int kSliders[] = {CScrollRotateDlg::kRotateX, CScrollRotateDlg::kRotateY, CScrollRotateDlg::kRotateZ,
                            CScrollRotateDlg::kCentreX, CScrollRotateDlg::kCentreY, CScrollRotateDlg::kPosition,
                            CScrollRotateDlg::kLength};
}

BOOL CScrollRotateDlg::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    // The index in this list is what the exchange stores as the direction, so the names must keep
    // the order of CScrollRotateMesh::Direction.
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kDirection)))
        for (const char* name : {"Left to right", "Right to left", "Top to bottom", "Bottom to top"}) combo->AddString(name);
    for (int id : {kRotateX, kRotateY, kRotateZ}) SetSliderEditRange(this, id, 0, 360);
    for (int id : {kCentreX, kCentreY, kPosition, kLength}) SetSliderEditRange(this, id, 0, 100);
    return TRUE;
}

void CScrollRotateDlg::UpdateFromEffect()
{
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CScrollRotateDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    auto* effect = dynamic_cast<CScrollRotateForm*>(GetEffect());
    if (!effect) return;
    // The combo box works on a local copy because it reports -1 when nothing is selected; only 0
    // to 3 may reach the effect.
    int direction = effect->direction;
    DDX_CBIndex(dx, kDirection, direction);
    if (dx->m_bSaveAndValidate && direction >= 0 && direction <= 3) effect->direction = direction;
    CVector3f& r = effect->Params().rotation;
    DDX_SliderEdit(dx, kRotateX, r.x);
    DDX_SliderEdit(dx, kRotateY, r.y);
    DDX_SliderEdit(dx, kRotateZ, r.z);
    DDX_SliderEdit(dx, kCentreX, effect->centre.x);
    DDX_SliderEdit(dx, kCentreY, effect->centre.y);
    DDX_SliderEdit(dx, kPosition, effect->Params().position);
    DDX_SliderEdit(dx, kLength, effect->length);
}

BOOL CScrollRotateDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == kDirection && HIWORD(wParam) == CBN_SELCHANGE) {
        ApplyControlsWithUndo();
        return TRUE;
    }
    // A notification that the slider handler turns down falls through to the base class.
    for (int slider : kSliders)
        if (id == slider && HandleSliderNotification(HIWORD(wParam), kSliderBegin | kSliderChange | kSliderEnd))
            return TRUE;
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
