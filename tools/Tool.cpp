/*
 * Supplies the default behaviour of a canvas tool and manages the life of its options page and
 * palette button. A derived tool builds a page and hands it to the mount function, which replaces
 * the old page, creates the window inside the shared options panel and keeps ownership.
 * Deactivating only hides that page; it is destroyed on the next mount, on an explicit delete or
 * with the tool.
 */
#include "tools/Tool.h"

#include "panels/BmpBtn.h"
#include "panels/ScenePage.h"
#include "platform/PagePlacement.h"
#include "platform/Wnd.h"
#include "platform/WinUser.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"

CTool::CTool(int id) : m_id(id) {}

CTool::~CTool() { DeleteOptionsPanel(); }

void CTool::OnSceneChanged() {}

void CTool::Activate() {}

void CTool::Deactivate()
{
    if (m_optionsPanel && m_optionsPanel->GetSafeHwnd())
        m_optionsPanel->ShowWindow(SW_HIDE);
}

void CTool::OnLButtonDown(UINT, CPoint*) {}

void CTool::OnPenDown(UINT flags, CPoint* point, float)
{
    // Goes through the virtual call, so a tool that overrides only the left press handles the pen
    // as well, without its pressure.
    OnLButtonDown(flags, point);
}

void CTool::OnPenAltDown(UINT, CPoint*) {}

CWnd* CTool::CreateOptionsPanel() { return nullptr; }

void CTool::OnOptionsChanged(CGraphObj*) {}

BOOL CTool::OnSetCursor(CWnd*, CPoint*)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return 1;
}

BOOL CTool::OnMouseMove(CWnd*, CPoint*) { return 0; }

BOOL CTool::ShowSubToolMenu() { return 0; }

void CTool::SelectSubTool(int) {}

CTool* CTool::GetSubTool(int) { return nullptr; }

int CTool::GetSubToolCount() { return 0; }

void CTool::GetMenuItems(CMenuItemList*) {}

CWnd* CTool::GetOptionsPanel() const { return m_optionsPanel.get(); }

void CTool::DeleteOptionsPanel()
{
    // The window is destroyed while its C++ object is still whole; only then is the object
    // released.
    if (m_optionsPanel && m_optionsPanel->GetSafeHwnd())
        m_optionsPanel->DestroyWindow();
    m_optionsPanel.reset();
}

CWnd* CTool::MountOptionsPage(std::unique_ptr<CScenePage> page)
{
    // The old page goes before anything is checked, so a failed mount leaves the tool with no page
    // at all.
    DeleteOptionsPanel();
    CWnd* panel = GetToolOptionsPanel();
    if (!page || !panel)
        return nullptr;
    if (!page->Create(page->m_templateId, panel))
        return nullptr;
    if (CWnd* placeholder = panel->GetDlgItem(347)) {
        CRect rect;
        placeholder->GetWindowRect(&rect);
        // The placeholder's rectangle arrives in screen coordinates, while a child page is placed
        // in the panel's client coordinates.
        panel->ScreenToClient(&rect);
        PlacePage(panel, rect, page.get());
    }
    page->ShowWindow(SW_SHOW);
    // Stored only after creation succeeded; on the early returns above, the page is freed with the
    // parameter and the options panel pointer stays null.
    m_optionsPanel = std::move(page);
    return m_optionsPanel.get();
}

void CTool::SetupToolButton(const std::string& iconName)
{
    CToolPaletteDlg* palette = GetToolPaletteWnd();
    CBmpBtn* button = palette ? palette->GetToolButton(m_id) : nullptr;
    if (!button) return;
    // The picture is drawn as it is, without the visual style's button face.
    button->m_themed = 0;
    button->SetButtonInfo(ButtonInfo{GetToolIconPath(iconName), 0, ""});
    if (m_isGroup) button->m_cornerMark = 1;
    // Owner-drawn and push-like; the hold bit of a group's button stays.
    button->ModifyStyle(0x0F | 0x1000, 0x100B);
    button->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

CNamedTool::CNamedTool(int id, std::string name, std::string caption, std::string hint)
    : CTool(id), m_name(std::move(name)), m_caption(std::move(caption)), m_hint(std::move(hint))
{
}

CNamedTool::~CNamedTool() = default;

// The name "RECT" becomes "T_RECT" before the data folder lookup, so icon names are passed without
// the prefix.
std::string GetToolIconPath(const std::string& name) { return GetDataImagePath("T_" + name); }
