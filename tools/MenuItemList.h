#pragma once

// The entries of a tool's context menu on the canvas. A tool fills the list when the canvas asks
// (CTool::GetMenuItems); the canvas turns it into a popup whose entries carry the ids
// 10000 + index, and routes a chosen entry back to its function. An entry either has a caption
// and a function of its own, or borrows an existing command together with the caption that the
// main menu (or the object menu) gives it.

#include "platform/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

class CMenu;

struct CMenuItem {
    // The entry's own text; empty for an entry that borrows a command.
    std::string caption;
    // The borrowed command: its caption comes from the main menu, or from the object menu when
    // postedCommand is set.
    int command = 0;
    // The id under which an entry borrowing the object menu's caption is inserted.
    int postedCommand = 0;
    int separatorBefore = 0;
    std::function<void()> onCommand;
    // Null: always enabled; returning 0 grays the entry.
    std::function<int()> isEnabled;
};

class CMenuItemList {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    // Grows with empty entries or cuts the list.
    void SetSize(int size) { m_items.resize(static_cast<std::size_t>(size < 0 ? 0 : size)); }
    void RemoveAll() { m_items.clear(); }
    int Add(CMenuItem item)
    {
        m_items.push_back(std::move(item));
        return GetSize() - 1;
    }
    CMenuItem& operator[](int index) { return m_items[static_cast<std::size_t>(index)]; }
    const CMenuItem& operator[](int index) const { return m_items[static_cast<std::size_t>(index)]; }
    CMenuItem& ElementAt(int index) { return (*this)[index]; }

private:
    std::vector<CMenuItem> m_items;
};

// The first id of a tool's own entries; ids up to kToolMenuLastDispatched reach the tool.
constexpr UINT kToolMenuFirstId = 10000;
constexpr UINT kToolMenuLastDispatched = 10010;
// The program's main menu and the canvas's object menu (its first popup).
constexpr UINT IDR_MAIN_MENU = 141;
constexpr UINT IDR_OBJECT_MENU = 1202;

// Creates a new popup in the menu object and appends the list's entries to it.
void BuildToolMenu(CMenu& menu, const CMenuItemList& items);
// The caption of a command in the main menu: the first item with that id among the direct items
// of each top-level popup, in menu order; empty when there is none.
std::string GetMainMenuCommandText(UINT command);
