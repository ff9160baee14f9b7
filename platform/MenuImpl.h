#pragma once

// Internal to the platform layer: what a menu handle holds, and its Qt form.

#include "platform/Menu.h"

#include <memory>
#include <string>
#include <vector>

class QMenu;
class QWidget;

struct MenuItemData {
    UINT id = 0;
    std::string text;
    UINT flags = 0;
    HMENU sub = nullptr; // owned
    // An owner-drawn menu's picture beside the text: 0xAARRGGBB words, rows top first.
    std::vector<DWORD> image;
    int imageWidth = 0;
    int imageHeight = 0;
};

struct HMENU__ {
    std::vector<MenuItemData> items;
    bool popup = true;
    UINT defaultItem = 0xFFFFFFFFu;
    CMenu* owner = nullptr;
    std::unique_ptr<CMenu> temporary;
};

// Fills a Qt menu with the items; choosing one calls back with its id. Submenus ask their
// owner window to update their items (WM_INITMENUPOPUP) each time they open.
void AfxFillQMenu(QMenu* qmenu, HMENU menu, HWND owner, bool postCommands);
// The menu bar of a main frame, rebuilt from its menu.
void AfxBuildMenuBar(CWnd* frame, HMENU menu);
