/*
 * Lets the user set a path effect's position and choose how its path is edited. The tool buttons
 * work on m_toolMode, m_closed and m_fullFill, which DoDataExchange copies to or from the effect.
 * OnCommand applies a button or slider change and tells the parent, while Delete changes the key's
 * nodes directly and reports a reset of the keys instead. After a load from the effect the members
 * have to be filled before the buttons are updated.
 */
#include "panels/PathFormDlg.h"

#include "formfx/PathFormEffect.h"
#include "geometry/EditablePath.h"
#include "geometry/ValueControl.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "model/StepFreeEdit.h"
#include "platform/Messages.h"

namespace {

std::unique_ptr<CEffectSettingsDlg> MakePathFormDlg()
{
    return std::make_unique<CPathFormDlg>();
}

// The effect sits below this folder: it makes its page through the maker installed here.
const struct PathFormDlgInstaller {
    // Runs during static initialisation, so SetPathFormDialogFactory must not depend on
    // dynamically initialised objects of other source files.
    PathFormDlgInstaller() { SetPathFormDialogFactory(&MakePathFormDlg); }
} g_installer;

} // namespace

CPathFormDlg::CPathFormDlg() : CEffectSettingsDlg(kTemplateId)
{
    // The three radio items share m_toolMode, so choosing one replaces the others. The items hold
    // addresses of this page's members, so the page must not be moved in memory.
    m_items[0] = {"pen_Modify", kModifyTool, "Modify Points or Curve Segment Tool", CToolButtonInfo::kRadio, &m_toolMode, 0};
    m_items[1] = {"pen_Add", kInsertTool, "Insert Point or Modify Continuity Tool", CToolButtonInfo::kRadio, &m_toolMode, 0};
    m_items[2] = {"pen_Total", kTotalTool, "Total Modify Tool", CToolButtonInfo::kRadio, &m_toolMode, 0};
    // This item's position must equal kDeleteItem, by which UpdateDeleteButton finds the button to
    // enable or disable.
    m_items[3] = {"pen_Delete", kDeleteSelected, "Delete Selected Control Points", CToolButtonInfo::kPlain, nullptr, 0};
    m_items[4] = {"pen_Close", kCloseCurve, "Close Curve", CToolButtonInfo::kCheck, &m_closed, 0};
    m_items[5] = {"Pen_FullPath", kFullFill, "Full Fill Path", CToolButtonInfo::kCheck, &m_fullFill, 0};
    m_list.SetItems(m_items.data(), kItemCount, 34, 6);
    m_list.SetRadioBase(1);
}

CPathFormEffect* CPathFormDlg::Effect() const
{
    return dynamic_cast<CPathFormEffect*>(GetEffect());
}

BOOL CPathFormDlg::OnInitDialog()
{
    CEffectSettingsDlg::OnInitDialog();
    SetSliderEditRange(this, kPosition, 0, 100);
    if (m_list.GetSafeHwnd()) m_list.UpdateButtons();
    return TRUE;
}

void CPathFormDlg::UpdateFromEffect()
{
    if (!GetSafeHwnd()) return;
    // This fills the members that the items point to, so it has to come before UpdateButtons,
    // which would otherwise show the state of the previous effect.
    UpdateData(FALSE);
    m_list.UpdateButtons();
}

void CPathFormDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    DDX_Control(dx, kToolList, m_list);
    CPathFormEffect* effect = Effect();
    if (effect) {
        // The position is exchanged straight with the key that Params().Key() returns, without a
        // copy in the page.
        DDX_SliderEdit(dx, kPosition, effect->Params().Key().position);
        if (dx->m_bSaveAndValidate) {
            effect->m_toolMode = m_toolMode;
            effect->m_closed = m_closed;
            effect->m_fullFill = m_fullFill;
        } else {
            m_toolMode = effect->m_toolMode;
            m_closed = effect->m_closed;
            m_fullFill = effect->m_fullFill;
        }
    }
    // Runs without an effect too, and then leaves the button disabled.
    UpdateDeleteButton();
}

void CPathFormDlg::UpdateDeleteButton()
{
    CPathFormEffect* effect = Effect();
    CEditablePath* path = effect ? effect->GetEditablePath() : nullptr;
    // The list is asked for its button only once it has a window, since an exchange or an idle
    // message may come earlier. A missing path counts as nothing to delete.
    if (CWnd* button = m_list.GetSafeHwnd() ? &m_list.Button(kDeleteItem) : nullptr; button && button->GetSafeHwnd())
        button->EnableWindow(path && path->CanDeleteSelected());
}

LRESULT CPathFormDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_IDLEUPDATECMDUI) UpdateDeleteButton();
    return CEffectSettingsDlg::WindowProc(message, wParam, lParam);
}

void CPathFormDlg::NotifyParent(int code)
{
    NMHDR header{};
    header.hwndFrom = GetSafeHwnd();
    header.code = static_cast<UINT>(code);
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

void CPathFormDlg::DeleteActiveNode()
{
    CPathFormEffect* effect = Effect();
    if (!effect) return;
    // EnsurePath is used here because the nodes need a path object to work in, while
    // UpdateDeleteButton accepts that there is none.
    CEditablePath& path = effect->EnsurePath();
    CBezierNodeArray& nodes = effect->Params().Key().nodes;
    // The key's nodes are loaded into the path, edited there and read back below; without the
    // read-back the key would keep the deleted node.
    path.SetNodes(nodes);
    const int active = path.GetActiveNode();
    // At least two nodes remain: a path of three can lose one, a path of two is left as it is. A
    // negative index means that no node is active.
    if (active >= 0 && path.GetCount() > 2) path.DeleteNode(active);
    path.GetNodes(nodes);
    effect->SetDirty(1);
    NotifyParent(EFFECTNOTIFY_RESET_KEYS);
}

BOOL CPathFormDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    switch (id) {
    case kModifyTool:
    case kInsertTool:
    case kTotalTool:
    case kCloseCurve:
    case kFullFill:
        // How the canvas edits the path, not a value of the key: no undo step of its own. The
        // project file keeps all three, though: the history keeps the object as it stands, so
        // that the next step, Undo or Redo records the change first and none throws it away.
        ChangingWithoutStep(EffectOwner());
        // Saves the members into the effect through DoDataExchange; the effect is marked dirty and
        // the parent told only after that.
        UpdateData(TRUE);
        if (CFormEffect* effect = GetEffect()) effect->SetDirty(1);
        NotifyParent(EFFECTNOTIFY_CHANGED);
        return TRUE;
    case kDeleteSelected:
        DeleteActiveNode();
        return TRUE;
    case kPosition:
        // A slider notification that is not handled here goes on to the base page.
        if (HandleSliderNotification(HIWORD(wParam), kSliderBegin | kSliderChange | kSliderEnd)) return TRUE;
        break;
    default: break;
    }
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}

BOOL CPathFormDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The base page goes first, so the buttons are updated from whatever values its handling has
    // left in the members.
    const BOOL handled = CEffectSettingsDlg::OnNotify(wParam, lParam, result);
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == static_cast<UINT>(EFFECTNOTIFY_RELOAD) && m_list.GetSafeHwnd()) m_list.UpdateButtons();
    return handled;
}
