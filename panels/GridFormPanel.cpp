/*
 * Shows a grid form's column and row counts and its drag tool, and carries edits back to the
 * effect. Values pass through DoDataExchange in both directions: UpdateFromEffect loads the
 * controls, a tool click saves them, and committed counts go on to OnCountChanged. New counts and
 * "Remove All Changes" follow one order: ChangingWithoutStep on the current object, then the
 * change, then the notice to the page.
 */
#include "panels/GridFormPanel.h"

#include "formfx/GridForm.h"
#include "geometry/ValueControl.h"
#include "model/Scene.h"
#include "model/StepFreeEdit.h"
#include "panels/EditCtrl.h"
#include "platform/Profile.h"

namespace {

std::unique_ptr<CEffectSettingsDlg> MakeGridFormPanel()
{
    return std::make_unique<CGridFormPanel>();
}

// The effect sits below this folder: it makes its panel through the maker installed here.
const struct GridFormPanelInstaller {
    GridFormPanelInstaller() { SetSettingsPanelMaker(1, &MakeGridFormPanel); }
} g_installer;

constexpr int kCountMin = 4;
constexpr int kCountMax = 20;

} // namespace

CGridFormPanel::CGridFormPanel() : CEffectSettingsDlg(kTemplateId)
{
    // The three radio buttons share m_transformMode, so choosing one replaces the others; the
    // plain button has no variable and acts only through its command.
    m_items[0] = {"pen_offset", kMoveTool, "Move Points Tool", CToolButtonInfo::kRadio, &m_transformMode, 0};
    m_items[1] = {"pen_Scale", kScaleTool, "Scale Points Tool", CToolButtonInfo::kRadio, &m_transformMode, 0};
    m_items[2] = {"pen_Rotate", kRotateTool, "Rotate Points Tool", CToolButtonInfo::kRadio, &m_transformMode, 0};
    m_items[3] = {"pen_Reset", kRemoveAll, "Remove All Changes", CToolButtonInfo::kPlain, nullptr, 0};
    m_list.SetItems(m_items.data(), kItemCount, 34, 6);
}

CGridForm* CGridFormPanel::Effect() const
{
    // Null when there is no effect or it is of another kind, so callers test the result before
    // use.
    return dynamic_cast<CGridForm*>(GetEffect());
}

BOOL CGridFormPanel::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    SetSliderEditRange(this, kColumns, kCountMin, kCountMax);
    SetSliderEditRange(this, kRows, kCountMin, kCountMax);
    UpdateData(FALSE);
    if (m_list.GetSafeHwnd()) m_list.UpdateButtons();
    return TRUE;
}

void CGridFormPanel::UpdateFromEffect()
{
    // The counts are read even without a window, so the members are right when the controls are
    // filled later.
    if (CGridForm* effect = Effect()) effect->GetGridCount(m_h, m_v);
    if (!GetSafeHwnd()) return;
    UpdateData(FALSE);
    if (m_list.GetSafeHwnd()) m_list.UpdateButtons();
}

void CGridFormPanel::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    DDX_EditCtrlInt(dx, kColumns, m_h);
    DDX_EditCtrlInt(dx, kRows, m_v);
    DDX_Control(dx, kToolList, m_list);
    CGridForm* effect = Effect();
    if (!effect) return;
    // Saving pushes the tool straight into the effect, which is why OnCommand needs no more than
    // UpdateData(TRUE) for a tool click.
    if (dx->m_bSaveAndValidate) effect->SetTransformMode(m_transformMode);
    else m_transformMode = effect->GetTransformMode();
}

void CGridFormPanel::OnCountChanged()
{
    // Brings the typed counts into m_h and m_v while the effect still holds the old ones, which
    // makes the comparison below possible.
    UpdateData(TRUE);
    CGridForm* effect = Effect();
    if (!effect) return;
    int32_t h = 0, v = 0;
    effect->GetGridCount(h, v);
    // Only new counts throw the lattice and its keys away: the field sends its end notice again
    // whenever it loses the focus after an edit, and a keyed deformation must survive that.
    if (h != m_h || v != m_v) {
        // The deformation is kept for the undo before new counts put the lattice to rest.
        ChangingWithoutStep(GetScene().GetCurrentObject());
        effect->EnsureGridCount(m_h, m_v);
        NotifyPage(EFFECTNOTIFY_RESET_KEYS);
    }
    GetAppProfile().WriteProfileInt("Grid Form", "H Count", m_h);
    GetAppProfile().WriteProfileInt("Grid Form", "V Count", m_v);
}

void CGridFormPanel::OnRemoveAllChanges()
{
    CGridForm* effect = Effect();
    if (!effect) return;
    // Must come before ResetGrid, while the deformation still exists to be kept for undo.
    ChangingWithoutStep(GetScene().GetCurrentObject());
    effect->ResetGrid();
    NotifyPage(EFFECTNOTIFY_CHANGED);
}

BOOL CGridFormPanel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case kColumns:
    case kRows:
        if (code == CCN_ENDCHANGE) OnCountChanged();
        // Begin and change notices are consumed without action, so the lattice is not rebuilt
        // while a number is still being edited.
        if (code == CCN_BEGINCHANGE || code == CCN_CHANGE || code == CCN_ENDCHANGE) return TRUE;
        break;
    case kMoveTool:
    case kScaleTool:
    case kRotateTool:
    case kDefine:
    case kModify: UpdateData(TRUE); return TRUE;
    case kRemoveAll: OnRemoveAllChanges(); return TRUE;
    default: break;
    }
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
