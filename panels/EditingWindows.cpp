/*
 * Looks the four windows up afresh per call, so the guard can check remembered pointers against
 * current ones.
 */
#include "panels/EditingWindows.h"

#include "geometry/CanvasWindow.h"
#include "panels/AttributePanel.h"
#include "panels/FrameBar.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"

std::array<CWnd*, 4> EditingWindows()
{
    CToolPaletteDlg* palette = GetToolPaletteWnd();
    CWnd* panel = palette ? static_cast<CWnd*>(palette->GetAttributePanel()) : nullptr;
    // The guard pairs entries by index; without a palette the panel slot is null.
    return {GetFrameBar(), palette, panel, GetCanvasWnd()};
}

CEditingWindowsDisabled::CEditingWindowsDisabled()
{
    const std::array<CWnd*, 4> windows = EditingWindows();
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i] && windows[i]->GetSafeHwnd() && windows[i]->IsWindowEnabled()) {
            windows[i]->EnableWindow(FALSE);
            // Windows already disabled are not recorded, so a nested guard leaves them to the
            // outer one.
            m_disabled[i] = windows[i];
        }
}

CEditingWindowsDisabled::~CEditingWindowsDisabled()
{
    // Only windows that are still the program's are enabled again.
    const std::array<CWnd*, 4> now = EditingWindows();
    // The stored pointer is compared, never dereferenced, as its window may be gone.
    for (std::size_t i = 0; i < now.size(); ++i)
        if (m_disabled[i] && m_disabled[i] == now[i] && now[i]->GetSafeHwnd()) now[i]->EnableWindow(TRUE);
}
