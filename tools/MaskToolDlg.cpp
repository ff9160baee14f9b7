#include "tools/MaskToolDlg.h"

#include "geometry/BezierPath.h"
#include "geometry/FloatToInt.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorNotify.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "panels/SliderCtrlBar.h"
#include "platform/WinUser.h"
#include "tools/GraphHandles.h"
#include "tools/PenModeItems.h"
#include "tools/ToolManager.h"

#include <algorithm>

namespace {

CGraphObj* Selected()
{
    CScene* scene = FindScene();
    return scene ? scene->GetCurrentObject() : nullptr;
}

}  // namespace

bool MaskPointsCanBeDeleted()
{
    CGraphObj* object = Selected();
    CEditablePath* editor = object && object->GetHandles() ? &object->GetHandles()->GetMaskEditor() : nullptr;
    return editor && editor->CanDeleteSelected();
}

CMaskToolDlg::CMaskToolDlg() : CScenePage(kTemplateId)
{
    RegisterCustomControls(nullptr);
    m_items = PenModeItems(&m_penMode, "Create New Mask Tool");
    m_items.push_back({"pen_Delete_All", static_cast<int>(kDeleteMaskId), "Delete Mask", CToolButtonInfo::kPlain, nullptr, 0});
    m_list.SetItems(m_items.data(), static_cast<int>(m_items.size()), 34, 6);
    m_list.SetRadioBase(0);
}

BOOL CMaskToolDlg::OnInitDialog()
{
    CScenePage::OnInitDialog();
    if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(kSoftnessId)))) edit->SetRange(1.0, 64.0);
    Load();
    m_observer.hints = {ChangeKind::ObjectAttributes};
    m_observer.Attach(&GetScene());
    if (auto* slider = dynamic_cast<CSliderCtrlBar*>(GetDlgItem(static_cast<int>(kTransparencyId))))
        slider->SetRange(0, 100);
    return TRUE;
}

void CMaskToolDlg::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(kListId), m_list);
    DDX_EditCtrlInt(dx, static_cast<int>(kSoftnessId), m_softness);
    if (dx->m_bSaveAndValidate) m_softness = std::clamp(m_softness, 1, 64);
    UpdateDeleteButton();
    CGraphObj* object = Selected();
    if (!object) return;
    // The transparency and the picture show the object's mask. They go back into it only from
    // their own change (OnMaskChanged), as a step: a store for the pen mode or the softness would
    // write whatever they showed, perhaps never this object's (the page was loaded while nothing
    // or another object was selected), into the object with no step.
    if (dx->m_bSaveAndValidate) return;
    CObjectMask& mask = object->GetMask();
    // The slider holds whole hundredths; showing the amount keeps it in them.
    int amount = WholePercent(mask.transparency);
    DDX_SliderBar(dx, static_cast<int>(kTransparencyId), amount);
    mask.transparency = FractionOfPercent(std::clamp(amount, 0, 100));
    if (auto* picture = dynamic_cast<CColorIconCtrl*>(GetDlgItem(static_cast<int>(kMaskFileId))))
        picture->SetTextureFile(mask.maskFile);
}

void CMaskToolDlg::UpdateDeleteButton()
{
    const BOOL offered = MaskPointsCanBeDeleted() ? TRUE : FALSE;
    CWnd* button = m_list.GetSafeHwnd() ? m_list.GetDlgItem(static_cast<int>(kDeleteId)) : nullptr;
    // The button's own state is set, not compared with what it shows: while a modal dialog greys
    // the frame every button reads as disabled, and an own state left enabled then would come
    // back enabled with nothing to delete.
    if (button) button->EnableWindow(offered);
}

LRESULT CMaskToolDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_IDLEUPDATECMDUI) UpdateDeleteButton();
    return CScenePage::WindowProc(message, wParam, lParam);
}

void CMaskToolDlg::Store()
{
    if (m_hWnd) UpdateData(TRUE);
}

void CMaskToolDlg::Load()
{
    if (!m_hWnd) return;
    UpdateData(FALSE);
    if (m_list.GetSafeHwnd()) m_list.UpdateButtons();
}

void CMaskToolDlg::SetPenMode(int mode)
{
    m_penMode = mode;
    Load();
}

int CMaskToolDlg::GetPenMode()
{
    Store();
    return m_penMode;
}

void CMaskToolDlg::SetSoftness(int softness)
{
    m_softness = softness;
    Load();
}

BOOL CMaskToolDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    switch (id) {
    case kSoftnessId:
        if (code == CCN_ENDCHANGE) OnSoftness();
        return TRUE;
    case kCreateId:
    case kModifyId:
    case kInsertId:
    case kTotalId:
        Store();
        GetScene().GetToolManager().UpdateCurrentTool();
        return TRUE;
    case kDeleteId:
        OnDeletePoints();
        return TRUE;
    case kDeleteMaskId:
        OnDeleteMask();
        return TRUE;
    default:
        break;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

BOOL CMaskToolDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == SLN_RELEASE) OnMaskChanged(MaskField::Transparency);
    if (header && header->code == NM_FILLCHANGE) OnMaskChanged(MaskField::Picture);
    return CScenePage::OnNotify(wParam, lParam, result);
}

void CMaskToolDlg::OnSoftness()
{
    Store();
    CGraphObj* object = Selected();
    if (!object) return;
    // An undo step of its own, as every change of the mask on this page; a softness entered as
    // it was records none.
    { CModifyObjectComand before(object, 0, 0); }
    CObjectMask mask = object->GetMask();
    mask.softness = m_softness;
    object->SetMask(mask);
    object->Invalidate(1);
    RedrawCanvasCallback();
    { CModifyObjectComand after(object, 1, 0); }
}

void CMaskToolDlg::OnMaskChanged(MaskField field)
{
    CGraphObj* object = Selected();
    if (object) { CModifyObjectComand before(object, 0, 0); }
    Store();
    if (object) {
        // Only the control the user changed: the other may still show another object's mask.
        CObjectMask& mask = object->GetMask();
        if (field == MaskField::Transparency) {
            if (auto* slider = dynamic_cast<CSliderCtrlBar*>(GetDlgItem(static_cast<int>(kTransparencyId))))
                mask.transparency = FractionOfPercent(std::clamp(slider->GetPos(), 0, 100));
        } else if (auto* picture = dynamic_cast<CColorIconCtrl*>(GetDlgItem(static_cast<int>(kMaskFileId)))) {
            mask.maskFile = picture->GetTextureFile();
        }
        CScene& scene = GetScene();
        object->SetFrame(scene.GetCurFrame(), 1);
        if (CFrameList* frames = scene.GetFrameList()) frames->InvalidateObjectFrames(object);
        object->Invalidate(1);
        object->SetMask(CObjectMask(object->GetMask()));
        RedrawCanvasCallback();
        m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
        { CModifyObjectComand after(object, 1, 0); }
    }
}

void CMaskToolDlg::OnDeletePoints()
{
    if (CGraphObj* object = Selected())
        if (CGraphHandles* handles = object->GetHandles()) handles->DeleteMaskNode(FALSE);
    GetScene().GetToolManager().UpdateCurrentTool();
    // The mask the button is judged on has changed (three nodes left: it deletes no more).
    Load();
}

void CMaskToolDlg::OnDeleteMask()
{
    CGraphObj* object = Selected();
    if (object) { CModifyObjectComand before(object, 0, 0); }
    if (object)
        if (CGraphHandles* handles = object->GetHandles()) handles->DeleteMaskNode(TRUE);
    GetScene().GetToolManager().UpdateCurrentTool();
    if (object) { CModifyObjectComand after(object, 1, 0); }
    Load();
}

void CMaskToolDlg::OnSceneChanged()
{
    // While points are edited the page follows the selected object's softness; while a new
    // outline is drawn it keeps its own.
    CGraphObj* object = Selected();
    if (m_penMode != 1 || !object) return;
    m_softness = object->GetMask().softness;
    Load();
    GetScene().SetupSelectionHandles();
    RedrawCanvasCallback();
}
