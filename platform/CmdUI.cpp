/*
 * Passes a command's state on to its menu item, and asks the command's target for that state
 * through OnCmdMsg; without a menu, only the enable flag is kept.
 */
#include "platform/CmdUI.h"

#include "platform/CmdTarget.h"
#include "platform/Menu.h"

void CCmdUI::Enable(BOOL on)
{
    if (m_pMenu) m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check)
{
    if (m_pMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetRadio(BOOL on) { SetCheck(on ? 1 : 0); }

void CCmdUI::SetText(const std::string& text)
{
    if (!m_pMenu) return;
    // ModifyMenu sets the flags anew, so the check and the graying are read first and passed
    // along.
    const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_CHECKED | MF_GRAYED | MF_DISABLED)), m_nID, text);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (!target) return FALSE;
    // Cleared for each round, since the handler's calls set them and the tests below read them.
    m_bEnableChanged = FALSE;
    m_bContinueRouting = FALSE;
    const BOOL handled = target->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (handled && !m_bContinueRouting) return TRUE;
    if (disableIfNoHandler && !m_bEnableChanged) {
        // A command nobody carries out is shown disabled.
        int dummy = 0;
        // A non-null last argument makes OnCmdMsg answer whether a handler exists without running
        // it.
        Enable(target->OnCmdMsg(m_nID, static_cast<int>(CN_COMMAND), this, &dummy));
    }
    return handled;
}
