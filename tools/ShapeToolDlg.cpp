/*
 * Runs a page with a grid of shape buttons and one number field whose label and visibility depend
 * on the chosen shape. A click stores the shape, rechecks the buttons, notifies the tool manager
 * and then refreshes the field. The number lives in a static member, so it is shared by all
 * instances of the page and outlasts them. DoDataExchange copies it to the field when the page
 * opens and back when OnOK runs.
 */
#include "tools/ShapeToolDlg.h"

#include "model/Scene.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "platform/Button.h"
#include "platform/WinUser.h"
#include "tools/ToolManager.h"

#include <algorithm>
#include <memory>
#include <string>

int CShapeToolDlg::s_radius = 8;

CShapeToolDlg::CShapeToolDlg() : CScenePage(kTemplateId)
{
    // Windows can create a control from a dialog template only if its class is already registered,
    // so this has to happen before the dialog is created.
    RegisterCustomControls(nullptr);
}

CShapeToolDlg::~CShapeToolDlg() = default;

BOOL CShapeToolDlg::OnInitDialog()
{
    CScenePage::OnInitDialog();
    // The shape buttons: a grid of 32-pixel picture buttons over the "Select Shape" placeholder,
    // one checked at a time.
    RECT area{};
    if (CWnd* placeholder = GetDlgItem(static_cast<int>(kPlaceholderId))) {
        placeholder->GetWindowRect(&area);
        ScreenToClient(&area);
    }
    // At least one column, which avoids dividing by zero when the placeholder is missing or
    // narrow. A width of 200 gives 6 columns, so shape 8 goes to column 2, row 1.
    const int columns = std::max(1, static_cast<int>((area.right - area.left) / 32));
    for (int i = 0; i < kShapeCount; ++i) {
        const UINT id = kFirstShapeId + static_cast<UINT>(i);
        const RECT r{area.left + (i % columns) * 32, area.top + (i / columns) * 32, area.left + (i % columns) * 32 + 32,
                     area.top + (i / columns) * 32 + 32};
        CButton* button = &m_buttons[static_cast<std::size_t>(i)];
        DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_BITMAP;
        if (i == 0) style |= WS_GROUP;
        if (!button->Create("", style, r, this, id)) continue;
        // The picture's resource id equals the button's id. The bitmap is kept in m_bitmaps
        // because a button does not take ownership of the handle it is given.
        if (m_bitmaps[static_cast<std::size_t>(i)].LoadBitmap(id))
            button->SetBitmap(static_cast<HBITMAP>(m_bitmaps[static_cast<std::size_t>(i)]));
        else
            button->SetWindowText(std::to_string(i + 1));
        button->SetCheck(i == m_shape ? BST_CHECKED : BST_UNCHECKED);
    }
    if (auto* radius = dynamic_cast<CEditCtrl*>(GetDlgItem(static_cast<int>(kRadiusId)))) radius->SetRange(0.0, 256.0);
    UpdateData(FALSE);
    ShowRadius();
    return TRUE;
}

void CShapeToolDlg::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_EditCtrlInt(dx, kRadiusId, s_radius);
    // Applied when saving, so an entry of 300 is stored as 256. The limits match the SetRange call
    // in OnInitDialog and should change together with it.
    if (dx->m_bSaveAndValidate) s_radius = std::clamp(s_radius, 0, 256);
}

// Stores the field and leaves the page open: the base OnOK, which in MFC ends the dialog, is not
// called.
void CShapeToolDlg::OnOK()
{
    UpdateData(TRUE);
}

BOOL CShapeToolDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    const UINT code = HIWORD(static_cast<DWORD>(wParam));
    if (id >= kFirstShapeId && id < kFirstShapeId + kShapeCount && code == BN_CLICKED) {
        OnShape(id);
        return TRUE;
    }
    return CScenePage::OnCommand(wParam, lParam);
}

void CShapeToolDlg::OnShape(UINT id)
{
    m_shape = static_cast<int>(id - kFirstShapeId);
    for (int i = 0; i < kShapeCount; ++i)
        CheckDlgButton(static_cast<int>(kFirstShapeId) + i, i == m_shape ? BST_CHECKED : BST_UNCHECKED);
    GetScene().GetToolManager().UpdateCurrentTool();
    ShowRadius();
}

// Shapes 6 and 7 share s_radius, so a value saved as the radius of one is the width of the other.
// Hiding the field does not change the stored value.
void CShapeToolDlg::ShowRadius()
{
    // Only the rounded rectangle and shape 7 take a size of their own.
    const bool shown = m_shape == 6 || m_shape == 7;
    if (CWnd* label = GetDlgItem(static_cast<int>(kRadiusLabelId))) {
        if (shown) label->SetWindowText(m_shape == 6 ? "Arc Angle Radius" : "Width");
        label->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
    if (CWnd* radius = GetDlgItem(static_cast<int>(kRadiusId))) radius->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}
