/*
 * Builds the popup for a tool's context menu and looks up captions for entries that borrow a
 * command. An entry takes the first that fits of three routes: its own text under an id made from
 * its index, the object menu's text under postedCommand, or the main menu's text under command.
 * The two resource menus serve only as sources of text.
 */
#include "tools/MenuItemList.h"

#include "platform/Menu.h"

std::string GetMainMenuCommandText(UINT command)
{
    CMenu main;
    if (!main.LoadMenu(IDR_MAIN_MENU)) return {};
    const int count = main.GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        CMenu* popup = main.GetSubMenu(i);
        if (!popup) continue;
        const int n = popup->GetMenuItemCount();
        for (int j = 0; j < n; ++j)
            if (!popup->GetSubMenu(j) && popup->GetMenuItemID(j) == command) return popup->GetMenuString(j, MF_BYPOSITION);
    }
    return {};
}

void BuildToolMenu(CMenu& menu, const CMenuItemList& items)
{
    menu.CreatePopupMenu();
    CMenu objectMenu;
    const bool haveObjectMenu = objectMenu.LoadMenu(IDR_OBJECT_MENU) != FALSE;
    CMenu* objectPopup = haveObjectMenu ? objectMenu.GetSubMenu(0) : nullptr;
    for (int i = 0; i < items.GetSize(); ++i) {
        const CMenuItem& item = items[i];
        if (item.separatorBefore) menu.AppendMenu(MF_SEPARATOR);
        // The null test comes first because calling an empty std::function throws.
        const UINT gray = item.isEnabled && item.isEnabled() == 0 ? MF_GRAYED : 0u;
        if (!item.caption.empty()) {
            // The place in the list makes the id, so the third entry gets 10002 whatever kind the
            // two before it are.
            menu.AppendMenu(MF_STRING | gray, kToolMenuFirstId + static_cast<UINT>(i), item.caption);
        } else if (item.postedCommand != 0) {
            const std::string text =
                objectPopup ? objectPopup->GetMenuString(static_cast<UINT>(item.command), MF_BYCOMMAND) : std::string();
            menu.AppendMenu(MF_STRING | gray, static_cast<UINT>(item.postedCommand), text);
        } else if (item.command != 0) {
            menu.AppendMenu(MF_STRING | gray, static_cast<UINT>(item.command),
                            GetMainMenuCommandText(static_cast<UINT>(item.command)));
        }
    }
    if (haveObjectMenu) objectMenu.DestroyMenu();
}
