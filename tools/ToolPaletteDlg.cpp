/*
 * Shows the tool buttons with the attribute panel below them and keeps three things in step: the
 * checked button, the manager's current index and the attribute page. A click or hold arrives as a
 * notification or a command, is traced to a tool by looking for the newly checked button, and is
 * then passed to the manager; SelectTool makes the same switch for callers in code. Initialisation
 * needs its order, because creating the tools already selects one through this window. OnDestroy
 * removes the tools and the registrations again.
 */
#include "tools/ToolPaletteDlg.h"

#include "model/Scene.h"
#include "panels/AttributePanel.h"
#include "panels/BmpBtn.h"
#include "platform/Locale.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"
#include "tools/ToolWindows.h"

#include <algorithm>

// These are control ids by screen position, not by tool index: Select, 298, stands first here
// while the manager holds it at index 9.
const int CToolPaletteDlg::kButtonLayout[24] = {
    298, 330, 305, 373, 294, 345, 1806, 310,    //
    331, 332, 312, 1162, 1163, 1164, 1166, 1168, //
    1167, 326, 321, 408, 376, 378, 302, 1807,
};

BEGIN_MESSAGE_MAP(CToolPaletteDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
    ON_COMMAND_RANGE(CToolPaletteDlg::kFirstSubToolCommand, CToolPaletteDlg::kLastSubToolCommand, OnSubToolCommand)
    ON_COMMAND_RANGE(294, 294, OnToolCommand)
    ON_COMMAND_RANGE(298, 298, OnToolCommand)
    ON_COMMAND_RANGE(305, 305, OnToolCommand)
    ON_COMMAND_RANGE(373, 373, OnToolCommand)
    ON_COMMAND_RANGE(376, 376, OnToolCommand)
    ON_COMMAND_RANGE(408, 408, OnToolCommand)
    ON_COMMAND_RANGE(328, 329, OnToolCommand)
    ON_COMMAND_RANGE(380, 380, OnToolCommand)
    ON_COMMAND_RANGE(412, 412, OnToolCommand)
END_MESSAGE_MAP()

void CToolPaletteDlg::PaletteObserver::OnUpdate() { GetScene().GetToolManager().NotifyTools(); }

CToolPaletteDlg::CToolPaletteDlg()
{
    m_observer.hints = {ChangeKind::All};
}

CToolPaletteDlg::~CToolPaletteDlg()
{
    if (GetToolPaletteWnd() == this) SetToolPaletteWnd(nullptr);
}

BOOL CToolPaletteDlg::Create(CWnd* parent)
{
    RegisterBmpBtnCtrl(nullptr);
    return CDialog::Create(kTemplateId, parent);
}

int CToolPaletteDlg::ButtonSize() { return PRIMARYLANGID(GetSystemDefaultLangID()) == LANG_CHINESE ? 30 : 28; }

int CToolPaletteDlg::AttributeModeFor(int index)
{
    CToolManager& manager = GetScene().GetToolManager();
    if (index == manager.IndexOfTool(330)) return 0;
    if (index == manager.IndexOfTool(1807)) return 2;
    if (index == manager.IndexOfTool(298)) return 3;
    if (index == manager.IndexOfTool(376)) return 4;
    if (index == manager.IndexOfTool(378)) return 5;
    return 1;
}

BOOL CToolPaletteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_attributePanel = std::make_unique<CAttributePanel>();
    m_attributePanel->m_observer.Attach(&GetScene());
    m_attributePanel->Create(this);
    m_observer.Attach(&GetScene());
    // Registered before CreateTools, which looks the palette up and calls its SelectTool. The
    // attribute panel exists by then too, so that call can set its page.
    SetToolPaletteWnd(this);

    CToolManager& manager = GetScene().GetToolManager();
    manager.CreateTools();

    const int size = ButtonSize();
    // With 28-pixel buttons, i = 10 lands at x = (10 % 8) * 28 = 56 and y = (10 / 8) * 28 = 28.
    for (int i = 0; i < 24; ++i)
        if (CWnd* button = GetDlgItem(static_cast<UINT>(kButtonLayout[i])))
            button->MoveWindow((i % 8) * size, (i / 8) * size, size, size, TRUE);

    for (int i = 0; i < manager.GetToolCount(); ++i) CheckToolButton(i, i == manager.GetCurrentIndex());
    m_attributePanel->SetPage(3);
    CRect client;
    GetClientRect(&client);
    OnSize(0, client.Width(), client.Height());
    return TRUE;
}

CBmpBtn* CToolPaletteDlg::GetToolButton(int id)
{
    if (!GetSafeHwnd()) return nullptr;
    return dynamic_cast<CBmpBtn*>(GetDlgItem(static_cast<UINT>(id)));
}

void CToolPaletteDlg::CheckToolButton(int index, int check)
{
    CTool* tool = GetScene().GetToolManager().GetToolAt(index);
    if (!tool) return;
    if (CBmpBtn* button = GetToolButton(tool->GetId())) button->SetCheck(check);
}

void CToolPaletteDlg::Broadcast() { GetScene().UpdateAllViews(&m_observer, ChangeKind::CurrentTool); }

int CToolPaletteDlg::SelectTool(int index)
{
    if (!GetSafeHwnd()) return 0;
    CToolManager& manager = GetScene().GetToolManager();
    // The old button is unchecked while the manager still holds the old index; after
    // SetCurrentIndex that index is gone. When no tool is current the index is -1, for which
    // CheckToolButton does nothing.
    CheckToolButton(manager.GetCurrentIndex(), 0);
    CheckToolButton(index, 1);
    manager.SetCurrentIndex(index);
    if (m_attributePanel) m_attributePanel->SetPage(AttributeModeFor(index));
    return GetScene().UpdateAllViews(&m_observer, ChangeKind::CurrentTool);
}

int CToolPaletteDlg::FindNewlyCheckedTool()
{
    CToolManager& manager = GetScene().GetToolManager();
    for (int i = 0; i < manager.GetToolCount(); ++i) {
        // The current tool's button may still be checked, so it is skipped; the first other
        // checked button is taken as the one just pressed.
        if (i == manager.GetCurrentIndex()) continue;
        CBmpBtn* button = GetToolButton(manager.GetToolAt(i)->GetId());
        if (button && button->GetCheck()) return i;
    }
    return -1;
}

void CToolPaletteDlg::OnToolButton()
{
    CToolManager& manager = GetScene().GetToolManager();
    const int index = FindNewlyCheckedTool();
    if (index >= 0) {
        CheckToolButton(manager.GetCurrentIndex(), 0);
        manager.SetCurrentIndex(index);
        if (m_attributePanel) m_attributePanel->SetPage(AttributeModeFor(index));
        CheckToolButton(index, 1);
        Broadcast();
        return;
    }
    // The current tool's own button was clicked: it stays current and checked.
    CheckToolButton(manager.GetCurrentIndex(), 1);
    Broadcast();
}

void CToolPaletteDlg::OnToolHold()
{
    CToolManager& manager = GetScene().GetToolManager();
    const int index = FindNewlyCheckedTool();
    if (index >= 0) {
        CheckToolButton(manager.GetCurrentIndex(), 0);
        manager.SetCurrentIndex(index);
        if (m_attributePanel) m_attributePanel->SetPage(AttributeModeFor(index));
        CheckToolButton(index, 1);
    } else {
        CheckToolButton(manager.GetCurrentIndex(), 1);
    }
    // The group is made current before its menu opens, because OnSubToolCommand sends the choice
    // to the current tool. There is no broadcast here; OnSubToolCommand makes one when a choice
    // arrives.
    if (CTool* tool = manager.GetCurrentTool()) tool->ShowSubToolMenu();
}

void CToolPaletteDlg::OnSubToolCommand(UINT id)
{
    // Command 40003 selects sub-tool 40003 - 40000 = 3.
    if (CTool* tool = GetScene().GetToolManager().GetCurrentTool())
        tool->SelectSubTool(static_cast<int>(id - kFirstSubToolCommand));
    Broadcast();
}

// The id is not needed, since OnToolButton finds the tool by the button checks.
void CToolPaletteDlg::OnToolCommand(UINT) { OnToolButton(); }

BOOL CToolPaletteDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && (header->code == BBN_CLICK || header->code == BBN_HOLD)) {
        if (header->code == BBN_CLICK) OnToolButton();
        else OnToolHold();
        if (result) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CToolPaletteDlg::OnSize(UINT, int, int)
{
    Default();
    // Button 302 stands in the bottom row, so its lower edge ends the button block. With 28-pixel
    // buttons that edge is 84, the panel starts at 85 and a client height of 400 leaves it 315; a
    // window that is too short gives height 0 instead of a negative one.
    CWnd* anchor = GetDlgItem(302);
    if (!anchor || !m_attributePanel || !m_attributePanel->GetSafeHwnd()) return;
    CRect button;
    anchor->GetWindowRect(&button);
    ScreenToClient(&button);
    CRect client;
    GetClientRect(&client);
    const int top = button.bottom + 1;
    m_attributePanel->MoveWindow(0, top, client.Width(), std::max(0, client.bottom - top), TRUE);
}

void CToolPaletteDlg::OnClose()
{
    m_observer.SetPlacementState(0);
    Default();
}

void CToolPaletteDlg::OnShowWindow(BOOL show, UINT)
{
    // Hiding alone leaves the placement state as it is; closing is what sets it to 0.
    if (show) m_observer.SetPlacementState(1);
    Default();
}

void CToolPaletteDlg::OnDestroy()
{
    // The rectangle is saved first, while the window still has its place on the screen.
    m_observer.SavePlacementRect(this);
    if (m_attributePanel && m_attributePanel->GetSafeHwnd()) m_attributePanel->DestroyWindow();
    m_attributePanel.reset();
    GetScene().GetToolManager().DeleteTools();
    GetScene().RemoveObserver(&m_observer);
    // Detached: the scene may go before this object does.
    m_observer.Attach(nullptr);
    if (GetToolPaletteWnd() == this) SetToolPaletteWnd(nullptr);
    Default();
}
