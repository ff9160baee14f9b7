/*
 * Lets several tools act as one by passing calls on to the sub-tool at the current index. The
 * index starts at 0, so the first tool added is current until another is selected. The menu
 * numbers its commands by position in the list, which ties the order of adding to both the menu
 * and the selection index. Selecting swaps the active sub-tool first and then updates the palette
 * button, so the switch also works without a palette.
 */
#include "tools/ToolGroup.h"

#include "media/ImageFile.h"
#include "panels/BmpBtn.h"
#include "platform/Menu.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"

#include <vector>

CToolGroup::CToolGroup(int id, std::string name) : CTool(id), m_name(std::move(name))
{
    m_isGroup = 1;
}

CToolGroup::~CToolGroup() = default;

CTool* CToolGroup::GetCurrentSubToolPtr() const
{
    // Covers a group that is still empty, where index 0 is already out of range; the forwarding
    // methods rely on the null answer.
    if (m_current < 0 || m_current >= static_cast<int>(m_subTools.size()))
        return nullptr;
    return m_subTools[static_cast<std::size_t>(m_current)].get();
}

void CToolGroup::Activate()
{
    if (CTool* tool = GetCurrentSubToolPtr())
        tool->Activate();
}

void CToolGroup::Deactivate()
{
    if (CTool* tool = GetCurrentSubToolPtr())
        tool->Deactivate();
}

void CToolGroup::OnLButtonDown(UINT flags, CPoint* point)
{
    if (CTool* tool = GetCurrentSubToolPtr())
        tool->OnLButtonDown(flags, point);
}

CWnd* CToolGroup::CreateOptionsPanel()
{
    CTool* tool = GetCurrentSubToolPtr();
    return tool ? tool->CreateOptionsPanel() : nullptr;
}

void CToolGroup::OnOptionsChanged(CGraphObj* current)
{
    if (CTool* tool = GetCurrentSubToolPtr())
        tool->OnOptionsChanged(current);
}

BOOL CToolGroup::OnSetCursor(CWnd* canvas, CPoint* point)
{
    CTool* tool = GetCurrentSubToolPtr();
    // Without a sub-tool the base version is named explicitly, giving the arrow cursor instead of
    // calling this override again.
    return tool ? tool->OnSetCursor(canvas, point) : CTool::OnSetCursor(canvas, point);
}

BOOL CToolGroup::OnMouseMove(CWnd* canvas, CPoint* point)
{
    CTool* tool = GetCurrentSubToolPtr();
    return tool ? tool->OnMouseMove(canvas, point) : 0;
}

void CToolGroup::BuildSubToolMenu(CMenu& menu) const
{
    menu.CreatePopupMenu();
    for (std::size_t i = 0; i < m_subTools.size(); ++i) {
        const CNamedTool& tool = *m_subTools[i];
        // The command encodes the list position: the third sub-tool gets the first command plus 2.
        const UINT id = CToolPaletteDlg::kFirstSubToolCommand + static_cast<UINT>(i);
        menu.AppendMenu(MF_STRING | (static_cast<int>(i) == m_current ? MF_CHECKED : 0), id, tool.GetCaption());
        CImageFile file;
        int left = 0, top = 0, width = 0, height = 0;
        // An icon is optional: if it cannot be opened or measured, the entry keeps its caption
        // alone. The size limits are tested before the buffer is allocated, which caps it at 256 *
        // 256 = 65536 pixels.
        if (file.Open(GetToolIconPath(tool.GetName())) && file.GetRect(left, top, width, height) && width > 0 &&
            height > 0 && width <= 256 && height <= 256) {
            std::vector<DWORD> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            if (file.ReadPixels(pixels.data(), width, height)) menu.SetMenuItemImage(id, pixels.data(), width, height);
        }
    }
}

BOOL CToolGroup::ShowSubToolMenu()
{
    CToolPaletteDlg* palette = GetToolPaletteWnd();
    CBmpBtn* button = palette ? palette->GetToolButton(GetId()) : nullptr;
    CMenu menu;
    BuildSubToolMenu(menu);
    CRect rect(0, 0, 0, 0);
    if (button) {
        button->SetCheck(1);
        button->GetWindowRect(&rect);
    }
    // The palette is the menu's owner window, so the chosen command is sent there and not to the
    // group. With no button found, the rectangle stays zero and the menu opens at the screen
    // origin.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rect.right, rect.top, palette);
    menu.DestroyMenu();
    return 1;
}

void CToolGroup::SelectSubTool(int index)
{
    if (index == m_current)
        return;
    // The old sub-tool must be deactivated before the index changes, since the lookup afterwards
    // finds the new one and the old page would stay visible.
    if (CTool* tool = GetCurrentSubToolPtr())
        tool->Deactivate();
    m_current = index;
    // The downcast holds because the list accepts only named tools. An index outside the list
    // gives null here and leaves the group with no current sub-tool.
    CNamedTool* tool = static_cast<CNamedTool*>(GetCurrentSubToolPtr());
    if (!tool) return;
    tool->Activate();
    CToolPaletteDlg* palette = GetToolPaletteWnd();
    CBmpBtn* button = palette ? palette->GetToolButton(GetId()) : nullptr;
    if (!button) return;
    button->SetWindowText(tool->GetHint());
    button->SetButtonInfo(ButtonInfo{GetToolIconPath(tool->GetName()), 1, ""});
    button->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The index is not checked, unlike in the current sub-tool lookup; callers must keep it from 0 to
// the count minus 1.
CTool* CToolGroup::GetSubTool(int index) { return m_subTools[static_cast<std::size_t>(index)].get(); }

int CToolGroup::GetSubToolCount() { return static_cast<int>(m_subTools.size()); }

CPaintBrush* CToolGroup::GetBrush()
{
    CTool* tool = GetCurrentSubToolPtr();
    return tool ? tool->GetBrush() : nullptr;
}

void CToolGroup::AddSubTool(std::unique_ptr<CNamedTool> tool) { m_subTools.push_back(std::move(tool)); }
