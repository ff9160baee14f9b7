/*
 * Shows the buttons that choose the figure edit mode and one that deletes the selected points of
 * the current object. The mode buttons share the process-wide mode variable, so the point editor
 * sees a choice at its next press. Scene attribute changes refresh the page, which also
 * re-evaluates whether deletion is possible.
 */
#include "tools/FigureTextPage.h"

#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "panels/CustomControls.h"
#include "platform/WinUser.h"
#include "tools/FigurePointEditor.h"
#include "tools/GraphHandles.h"
#include "tools/ToolManager.h"

CFigureTextPage::CFigureTextPage() : CScenePage(kTemplateId)
{
    RegisterCustomControls(nullptr);
    int* mode = GetFigureEditMode();
    m_items = {{
        {"pen_offset", static_cast<int>(kModifyId), "Modify Control Points Tool", CToolButtonInfo::kRadio, mode, 0},
        {"Figure_Insert", static_cast<int>(kInsertId), "Insert Control Points Tool", CToolButtonInfo::kRadio, mode, 0},
        {"Figure_Delete", static_cast<int>(kDeleteId), "Delete Control Points Tool", CToolButtonInfo::kRadio, mode, 0},
        {"Figure_CLChnage", static_cast<int>(kToggleId), "[Tab  Curve or Line Point Tool", CToolButtonInfo::kRadio,
         mode, 0},
        {"Figure_Total", static_cast<int>(kOutlineId), "Modify One Closed Line Tool", CToolButtonInfo::kRadio, mode, 0},
        {"pen_Delete", static_cast<int>(kDeleteSelectedId), "Delete Selected Control Points", CToolButtonInfo::kPlain,
         nullptr, 0},
    }};
    m_list.SetItems(m_items.data(), static_cast<int>(m_items.size()), 34, 6);
    // The radio items stand in FigureEditMode order, 0 to 4, so their order must follow the enum.
    m_list.SetRadioBase(0);
}

BOOL CFigureTextPage::OnInitDialog()
{
    CScenePage::OnInitDialog();
    m_observer.hints = {ChangeKind::ObjectAttributes};
    m_observer.Attach(&GetScene());
    Refresh();
    return TRUE;
}

void CFigureTextPage::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(kListId), m_list);
    CGraphObj* current = GetScene().GetCurrentObject();
    // Without a current object or its handles the delete button is disabled.
    const bool deletable = current && current->GetHandles() && current->GetHandles()->CanDeleteFigureTextPoint();
    if (m_list.GetSafeHwnd())
        if (CWnd* button = m_list.GetDlgItem(static_cast<int>(kDeleteSelectedId))) button->EnableWindow(deletable);
}

void CFigureTextPage::Refresh()
{
    // Skips the exchange while the page has no window.
    if (!m_hWnd) return;
    UpdateData(FALSE);
    if (m_list.GetSafeHwnd()) m_list.UpdateButtons();
}

void CFigureTextPage::OnSceneChanged()
{
    Refresh();
}

BOOL CFigureTextPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    // Treats the mode ids as one unbroken range, so the delete id must stay outside it.
    if (id >= kModifyId && id <= kOutlineId) {
        OnModeChanged();
        return TRUE;
    }
    if (id == kDeleteSelectedId) {
        OnDeleteSelected();
        return TRUE;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

void CFigureTextPage::OnModeChanged()
{
    if (m_hWnd) UpdateData(TRUE);
    if (GetScene().GetCurrentObject()) GetScene().GetToolManager().UpdateCurrentTool();
}

void CFigureTextPage::OnDeleteSelected()
{
    CGraphObj* current = GetScene().GetCurrentObject();
    if (!current || !current->GetHandles()) return;
    { CModifyObjectComand before(current, 0, 0); }
    // The deletion and the tool update both run between the before and after records, so one undo
    // step covers them.
    current->GetHandles()->DeleteFigureTextPoints();
    GetScene().GetToolManager().UpdateCurrentTool();
    { CModifyObjectComand after(current, 1, 0); }
    // The selection has changed, so the delete button's state must be worked out again.
    Refresh();
}
