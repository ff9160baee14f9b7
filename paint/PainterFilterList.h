#pragma once

// The painter filters in their registration order. A filter's command is 30000 + its index; its
// kind puts it in the "Paint Filter" menu (0), its "Color" submenu (1), or in no menu.

#include <string>
#include <vector>

class CGraphObj;
class CMenu;

struct PainterFilterItem {
    int kind = 0;
    std::string name;
    void (*command)() = nullptr;
};

class CPainterFilterList {
public:
    static constexpr int kFirstId = 30000;
    static constexpr int kLastId = 30030;

    void Add(int kind, const std::string& name, void (*command)());
    int GetFirstId() const { return kFirstId; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    const PainterFilterItem& GetAt(int index) const { return m_items[static_cast<size_t>(index)]; }
    // Runs the command of item id - 30000; an id without an item does nothing.
    void RunCommand(unsigned id) const;
    // Takes the "Paint Filter" popup, whose item 0 is the "Color" submenu holding one empty
    // placeholder: removes the placeholder and appends kind 0 to the popup, kind 1 to "Color".
    void FillMenu(CMenu* popup) const;
    // Tests: forgets every item.
    void Clear() { m_items.clear(); }

private:
    std::vector<PainterFilterItem> m_items;
};

CPainterFilterList& GetPainterFilterList();

// The scene's current object when it is a painter, else null: the object filters act on.
CGraphObj* GetSelectedPainter();
