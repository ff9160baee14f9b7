#pragma once

// The state of a command's user interface (menu item, tool bar button, status pane), asked of
// the command's update handler before a menu opens and at idle time for the bars.

#include "platform/WinUser.h"

#include <string>

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
public:
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;    // the menu of the item, when it is one
    CMenu* m_pSubMenu = nullptr;
    CWnd* m_pOther = nullptr;    // the bar, when it is a bar's item
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
    UINT m_nIndexMax = 0;

    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(const std::string& text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks the target's update handler; without one, and when asked, disables a command that
    // no handler would carry out. True when an update handler ran.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

// Asks a command's update handler whether it is enabled, touching no menu or bar.
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    BOOL m_bChecked = FALSE;
    void Enable(BOOL on = TRUE) override
    {
        m_bEnabled = on;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check = 1) override { m_bChecked = check != 0; }
    void SetRadio(BOOL on = TRUE) override { m_bChecked = on; }
    void SetText(const std::string&) override {}
};
