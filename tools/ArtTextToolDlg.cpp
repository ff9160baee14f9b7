/*
 * Shows and edits how the selected text is arranged, together with the skew values of the current
 * object. The tool buttons point straight at the page's fields, and DoDataExchange moves those
 * fields to and from the object: Store goes from page to object, Load from object to page and
 * buttons. OnCommand sorts button presses and finished edits into three handlers, which change the
 * object and then refresh the current tool. A scene observer calls for a Load when object
 * attributes change elsewhere.
 */
#include "tools/ArtTextToolDlg.h"

#include "geometry/EditablePath.h"
#include "geometry/TextStyle.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "model/TextObject.h"
#include "panels/AttributePanel.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "platform/WinUser.h"
#include "tools/GraphHandles.h"
#include "tools/ToolManager.h"

#include <algorithm>
#include <string>

namespace {

CTextObject* SelectedText()
{
    CGraphObj* current = GetScene().GetCurrentObject();
    return current && current->GetTypeName() == "Text" ? dynamic_cast<CTextObject*>(current) : nullptr;
}

// Objects whose outline the skirl and trapezia values bend.
bool TakesSkew(const CGraphObj* object)
{
    // Null counts as not skewable; DoDataExchange relies on this when it uses the object without a
    // further check.
    if (!object) return false;
    const std::string& type = object->GetTypeName();
    return type != "Movie" && type != "Image" && type != "Painter" && type != "Compound" && type != "Simulate Control";
}

bool CanDeleteTextPathNode(CTextObject* text)
{
    CGraphHandles* handles = text ? text->GetHandles() : nullptr;
    return handles && handles->GetTextEditor().CanDeleteSelected();
}

// Also used as a boundary: modes above it are the curve arrangements, modes below it have no path
// to edit.
constexpr int kCircle = static_cast<int>(TextArrangeMode::Circle);

}  // namespace

CArtTextToolDlg::CArtTextToolDlg() : CScenePage(kTemplateId)
{
    RegisterCustomControls(nullptr);
    // The items hold addresses of this page's fields, so they are valid only while the page stays
    // where it is in memory. The three radio buttons share m_penMode; the delete button has no
    // state and so no field.
    m_penItems = {{
        {"pen_Modify", static_cast<int>(kModifyId), "Modify Points or Curve Segment Tool", CToolButtonInfo::kRadio,
         &m_penMode, 0},
        {"pen_Add", static_cast<int>(kInsertId), "Insert Point or Modify Continuity Tool", CToolButtonInfo::kRadio,
         &m_penMode, 0},
        {"pen_Total", static_cast<int>(kTotalId), "Total Modify Tool", CToolButtonInfo::kRadio, &m_penMode, 0},
        {"pen_Delete", static_cast<int>(kDeleteId), "Delete Selected Control Points", CToolButtonInfo::kPlain, nullptr, 0},
        {"pen_Reverse", static_cast<int>(kReverseId), "Reverse Char Order", CToolButtonInfo::kCheck, &m_reverseFlag, 0},
        {"pen_Rotate", static_cast<int>(kRotateId), "Rotate Char", CToolButtonInfo::kCheck, &m_rotateChars, 0},
    }};
    m_penList.SetItems(m_penItems.data(), static_cast<int>(m_penItems.size()), 34, 6);
    // The first button stands for 1, so the third, Total Modify, sets m_penMode to 3.
    m_penList.SetRadioBase(1);
    const char* images[] = {"ArtText_Normal", "ArtText_Circle", "ArtText_curve", "ArtText_Top",
                            "ArtText_Bottom", "ArtText_symtry", "ArtText_TB"};
    const char* texts[] = {"Normal Arrange",        "Circle Arrange",         "Curve Arrange",
                           "Top Curve Arrange",     "Bottom Curve Arrange",   "Symmetry Curve Arrange",
                           "Top Bottom Curve Arrange"};
    // Images, texts and kArrangeIds are matched by index, so all three must keep the same order.
    // With radio base 0 that index is also the arrange mode, as the first button, Normal, gives 0.
    for (std::size_t i = 0; i < m_arrangeItems.size(); ++i)
        m_arrangeItems[i] = {images[i], static_cast<int>(kArrangeIds[i]), texts[i], CToolButtonInfo::kRadio,
                             &m_arrangeMode, 0};
    m_arrangeList.SetItems(m_arrangeItems.data(), static_cast<int>(m_arrangeItems.size()), 66, 3);
    m_arrangeList.SetRadioBase(0);
}

BOOL CArtTextToolDlg::OnInitDialog()
{
    CScenePage::OnInitDialog();
    // The hints are set before attaching, so the observer is already limited to attribute changes
    // when it joins the scene.
    m_observer.hints = {ChangeKind::ObjectAttributes};
    m_observer.Attach(&GetScene());
    Load();
    return TRUE;
}

// The buttons are children of the list control, not of the page, so they are looked up through the
// list. Nothing happens while the list has no window.
void CArtTextToolDlg::EnableItem(COptionListCtrl& list, UINT id, bool enabled)
{
    if (!list.GetSafeHwnd()) return;
    if (CWnd* button = list.GetDlgItem(static_cast<int>(id))) button->EnableWindow(enabled);
}

void CArtTextToolDlg::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(kPenListId), m_penList);
    DDX_Control(dx, static_cast<int>(kArrangeListId), m_arrangeList);
    CGraphObj* object = GetScene().GetCurrentObject();
    const bool skew = TakesSkew(object);
    for (UINT id : {kSkirlXId, kSkirlYId, kTrapeziaTId, kTrapeziaBId})
        if (CWnd* edit = GetDlgItem(static_cast<int>(id))) edit->EnableWindow(skew);
    if (CTextObject* text = SelectedText()) {
        // A working copy: changes to it reach the text only through BuildModel below.
        CTextStyle style = text->GetStyle();
        if (dx->m_bSaveAndValidate) {
            style.rotateChars = m_rotateChars;
            style.reverseFlag = m_reverseFlag;
            // Keeps the stored mode within the known arrangements: -1 would become 0, Normal.
            style.arrangeMode = std::clamp(m_arrangeMode, 0, kTextArrangeModeCount - 1);
        } else {
            m_rotateChars = style.rotateChars;
            m_reverseFlag = style.reverseFlag;
            m_arrangeMode = style.arrangeMode;
        }
        // Runs in both directions, so a Load rebuilds the text too, from its own unchanged style.
        text->BuildModel(style);
        // Node editing is offered for curves only, reversing and rotating characters for the
        // circle only. In Normal mode all six buttons are therefore disabled. Without a selected
        // text this block is skipped and the buttons keep their last state.
        const bool arranged = style.arrangeMode > kCircle;
        EnableItem(m_penList, kDeleteId, arranged && CanDeleteTextPathNode(text));
        for (UINT id : {kInsertId, kModifyId, kTotalId}) EnableItem(m_penList, id, arranged);
        for (UINT id : {kReverseId, kRotateId}) EnableItem(m_penList, id, style.arrangeMode == kCircle);
    }
    if (skew) {
        // These fields are bound directly to the object, whatever its type, so saving changes it
        // at once without BuildModel. OnArrangeChanged invalidates the object for that reason.
        DDX_EditCtrlFloat(dx, static_cast<int>(kSkirlXId), object->shearPoint.x);
        DDX_EditCtrlFloat(dx, static_cast<int>(kSkirlYId), object->shearPoint.y);
        DDX_EditCtrlFloat(dx, static_cast<int>(kTrapeziaTId), object->taperPoint.x);
        DDX_EditCtrlFloat(dx, static_cast<int>(kTrapeziaBId), object->taperPoint.y);
    }
}

void CArtTextToolDlg::Store()
{
    // Before the window exists there are no controls to read, and the fields keep the values they
    // were given.
    if (m_hWnd) UpdateData(TRUE);
}

void CArtTextToolDlg::Load()
{
    if (!m_hWnd) return;
    // The fields must be refreshed first, because the buttons are then updated from them.
    UpdateData(FALSE);
    if (m_penList.GetSafeHwnd()) m_penList.UpdateButtons();
    if (m_arrangeList.GetSafeHwnd()) m_arrangeList.UpdateButtons();
}

void CArtTextToolDlg::SetPenMode(int mode)
{
    // DoDataExchange does not load m_penMode from the text, so the Load that follows keeps this
    // value and shows it.
    m_penMode = mode;
    Load();
}

int CArtTextToolDlg::GetPenMode()
{
    Store();
    return m_penMode;
}

BOOL CArtTextToolDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    switch (id) {
    case kCreateId:
    case kModifyId:
    case kInsertId:
    case kTotalId:
        OnPenChanged();
        return TRUE;
    case kDeleteId:
        OnDeletePoints();
        return TRUE;
    case kReverseId:
    case kRotateId:
        OnArrangeChanged();
        return TRUE;
    case kSkirlXId:
    case kSkirlYId:
    case kTrapeziaTId:
    case kTrapeziaBId:
        // The object changes only when an edit is finished; other notifications from these boxes
        // are consumed without effect.
        if (code == CCN_ENDCHANGE) OnArrangeChanged();
        return TRUE;
    default:
        break;
    }
    // The arrange ids sit in an array rather than in case labels, so they are searched for here.
    if (std::find(kArrangeIds.begin(), kArrangeIds.end(), id) != kArrangeIds.end()) {
        OnArrangeChanged();
        return TRUE;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

void CArtTextToolDlg::OnPenChanged()
{
    Store();
    if (CTextObject* text = SelectedText()) {
        EnableItem(m_penList, kDeleteId, CanDeleteTextPathNode(text));
        GetScene().GetToolManager().UpdateCurrentTool();
        RedrawCanvasCallback();
    }
}

void CArtTextToolDlg::OnArrangeChanged()
{
    CTextObject* text = SelectedText();
    // Must be read before Store, which writes the newly chosen mode into the text and would make
    // both values equal.
    const int before = text ? text->GetStyle().arrangeMode : 0;
    Store();
    if (text) {
        const int after = text->GetStyle().arrangeMode;
        // The box of "Total Modify" has no meaning on the circle's three nodes.
        if (m_penMode == static_cast<int>(PathEditMode::TotalModify) && after == kCircle) {
            m_penMode = static_cast<int>(PathEditMode::ModifyPoints);
            // Puts the corrected mode on the buttons, which still show Total Modify.
            Load();
        }
        // A circle's three nodes and a curve's path do not carry over: the text gets the default
        // path of its new arrangement.
        if (before != after && (before == kCircle || after == kCircle)) {
            // Only a change into or out of Circle gets here. Going from Circle to Curve empties
            // the node list, while going from Curve to Top Curve keeps the nodes.
            CTextStyle style = text->GetStyle();
            style.pathNodes.SetSize(0);
            text->BuildModel(style);
        }
        // The path may have been replaced above, so the editor is set up again from the text as it
        // now is.
        if (CGraphHandles* handles = text->GetHandles()) handles->SetupTextEditor(1);
    }
    // The skirl and trapezia values went into the object too.
    if (CGraphObj* object = GetScene().GetCurrentObject()) object->Invalidate(1);
    GetScene().GetToolManager().UpdateCurrentTool();
    // Another page open in the attribute panel may show the same object, so it is reloaded. This
    // page is left out because its values were just stored.
    if (CAttributePanel* panel = GetAttributePanel())
        if (CScenePage* shown = panel->GetPageAt(panel->GetPage()); shown && shown != this && shown->GetSafeHwnd())
            shown->UpdateData(FALSE);
}

void CArtTextToolDlg::OnDeletePoints()
{
    CTextObject* text = SelectedText();
    CGraphHandles* handles = text ? text->GetHandles() : nullptr;
    // Command objects are made only when a node can be deleted, one before and one after the
    // change, so a press with nothing to delete records nothing.
    if (handles && CanDeleteTextPathNode(text)) {
        { CModifyObjectComand before(text, 0, 0); }
        handles->DeleteTextPathNode();
        GetScene().GetToolManager().UpdateCurrentTool();
        { CModifyObjectComand after(text, 1, 0); }
        return;
    }
    if (handles) handles->DeleteTextPathNode();
    GetScene().GetToolManager().UpdateCurrentTool();
}

void CArtTextToolDlg::OnSceneChanged()
{
    // Brings in edits made outside the page, such as a node dragged with the arrangement tool.
    Load();
}
