#include "tools/CurveToolDlg.h"

#include "geometry/BezierPath.h"
#include "model/Curver.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "model/ShapeFile.h"
#include "panels/CustomControls.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/WinUser.h"
#include "tools/GraphHandles.h"
#include "tools/PenModeItems.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

#include <algorithm>

namespace {

CCurver* SelectedCurve()
{
    CGraphObj* current = GetScene().GetCurrentObject();
    return current && current->GetTypeName() == "Curver" ? dynamic_cast<CCurver*>(current) : nullptr;
}

}  // namespace

CCurveToolDlg::CCurveToolDlg() : CScenePage(kTemplateId)
{
    RegisterCustomControls(nullptr);
    m_items = PenModeItems(&m_penMode, "Create New Object Tool");
    m_items.push_back({"pen_Close", static_cast<int>(kCloseId), "Close Curve", CToolButtonInfo::kCheck, &m_closed, 0});
    m_list.SetItems(m_items.data(), static_cast<int>(m_items.size()), 34, 6);
    m_list.SetRadioBase(0);
}

BOOL CCurveToolDlg::OnInitDialog()
{
    CScenePage::OnInitDialog();
    if (auto* width = dynamic_cast<CSliderCtrlEdit*>(GetDlgItem(static_cast<int>(kLineWidthId)))) width->SetRange(1, 100);
    m_observer.hints = {ChangeKind::ObjectAttributes};
    m_observer.Attach(&GetScene());
    Load();
    return TRUE;
}

void CCurveToolDlg::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(kListId), m_list);
    float width = static_cast<float>(m_lineWidth);
    DDX_SliderEdit(dx, static_cast<int>(kLineWidthId), width);
    if (dx->m_bSaveAndValidate) m_lineWidth = std::clamp(static_cast<int>(width), 1, 100);
    // The width is that of open curves drawn in create mode; a closed outline has none.
    if (CWnd* slider = GetDlgItem(static_cast<int>(kLineWidthId)))
        slider->ShowWindow(m_penMode == 0 && m_closed == 0 ? SW_SHOW : SW_HIDE);
    EnableDelete();
}

void CCurveToolDlg::EnableDelete()
{
    // Without a selected curve there is nothing to delete: the button must not keep the last
    // curve's state.
    CCurver* curve = SelectedCurve();
    CBezierPath* editor = curve && curve->GetHandles() ? &curve->GetHandles()->GetCurveEditor() : nullptr;
    if (CWnd* button = m_list.GetSafeHwnd() ? m_list.GetDlgItem(static_cast<int>(kDeleteId)) : nullptr)
        button->EnableWindow(editor && editor->CanDeleteSelected());
}

LRESULT CCurveToolDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The selection of the curve's points changes on the canvas and with undo, not here.
    if (message == WM_IDLEUPDATECMDUI) EnableDelete();
    return CScenePage::WindowProc(message, wParam, lParam);
}

void CCurveToolDlg::Store()
{
    if (m_hWnd) UpdateData(TRUE);
}

void CCurveToolDlg::Load()
{
    if (!m_hWnd) return;
    UpdateData(FALSE);
    if (m_list.GetSafeHwnd()) m_list.UpdateButtons();
}

BOOL CCurveToolDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    switch (id) {
    case kLineWidthId:
        if (code != CCN_ENDCHANGE) break;
        [[fallthrough]];
    case kCreateId:
    case kModifyId:
    case kInsertId:
    case kTotalId:
        OnPenChanged();
        return TRUE;
    case kCloseId:
        OnCloseCurve();
        return TRUE;
    case kDeleteId:
        OnDeletePoints();
        return TRUE;
    case kSaveId:
        if (code == BN_CLICKED) OnSaveShape();
        return TRUE;
    default:
        break;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

void CCurveToolDlg::OnPenChanged()
{
    Store();
    GetScene().GetToolManager().UpdateCurrentTool();
    EnableDelete();
}

void CCurveToolDlg::OnCloseCurve()
{
    Store();
    if (CCurver* curve = SelectedCurve()) {
        { CModifyObjectComand before(curve, 0, 0); }
        curve->SetOutlineMode(m_closed);
        curve->Invalidate(1);
        GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
        EnableDelete();
        { CModifyObjectComand after(curve, 1, 0); }
    }
    GetScene().GetToolManager().UpdateCurrentTool();
}

void CCurveToolDlg::OnDeletePoints()
{
    if (CGraphObj* current = GetScene().GetCurrentObject())
        if (CGraphHandles* handles = current->GetHandles()) handles->DeleteCurveNode();
    GetScene().GetToolManager().UpdateCurrentTool();
}

void CCurveToolDlg::OnSceneChanged()
{
    if (CCurver* curve = SelectedCurve()) m_closed = curve->GetOutlineMode();
    Load();
    // The page stays, hidden, after another tool is chosen and still hears the scene: the tool it
    // would tell then is that other one, which would read its own page back into the object it
    // has now (a page shown before that object was), with no step and in the middle of an Undo.
    CTool* current = GetCurrentToolResolved();
    if (current && current->GetOptionsPanel() == this) GetScene().GetToolManager().UpdateCurrentTool();
}

int CCurveToolDlg::ParseShapeIndex(const std::string& text)
{
    // The name becomes part of a file name: only a plain index of the shape files is taken.
    if (text.empty() || text.size() > 2) return -1;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    const int index = std::stoi(text);
    return index < kShapeFileCount ? index : -1;
}

void CCurveToolDlg::OnSaveShape()
{
    CWnd* edit = GetDlgItem(static_cast<int>(kShapeIndexId));
    if (!edit) return;
    // The typed text becomes part of a file name: only "SpecialGraphic" + 0 to 17 is written.
    const std::string name = kShapeFileBase + edit->GetWindowText();
    if (ShapeIndexFromName(name) < 0) return;
    if (CCurver* curve = SelectedCurve()) LoadShapeFile(*curve, name, FALSE);
}

void CCurveToolDlg::SetClosed(int closed)
{
    m_closed = closed;
    Load();
}

void CCurveToolDlg::SetPenMode(int mode)
{
    m_penMode = mode;
    Load();
}

void CCurveToolDlg::SetLineWidth(int width)
{
    m_lineWidth = width;
    Load();
}

int CCurveToolDlg::GetClosed()
{
    Store();
    return m_closed;
}

int CCurveToolDlg::GetPenMode()
{
    Store();
    return m_penMode;
}

int CCurveToolDlg::GetLineWidth()
{
    Store();
    return m_lineWidth;
}
