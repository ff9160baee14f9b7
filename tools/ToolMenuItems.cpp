/*
 * Fills context-menu lists with two kinds of entry: those with a caption and a callback supplied
 * by the tool, and those that carry a command number with an optional test for being enabled. Each
 * function that takes a list returns at once when it is null, and otherwise sets the list's size
 * before filling the slots.
 */
#include "tools/ToolMenuItems.h"

#include "model/GraphObj.h"
#include "model/Scene.h"
#include "paint/SelectionArea.h"
#include "tools/MenuItemList.h"

#include <utility>

namespace {

void SetCommand(CMenuItem& item, int command, std::function<int()> enabled = nullptr, int separator = 0)
{
    // Starting from a fresh item clears any caption, callback or test left by an earlier use of
    // the slot.
    item = CMenuItem();
    item.command = command;
    item.isEnabled = std::move(enabled);
    item.separatorBefore = separator;
}

bool SelectionAreaEmpty() { return GetScene().GetSelectionArea().IsEmpty(); }

bool CurrentIsPainter()
{
    CGraphObj* object = GetScene().GetCurrentObject();
    return object && object->GetTypeName() == "Painter";
}

}  // namespace

void AddBrushMenuItems(CMenuItemList* items, std::function<void()> editBrush, std::function<void()> favouriteLibrary)
{
    if (!items) return;
    items->SetSize(2);
    (*items)[0] = CMenuItem();
    (*items)[0].caption = "Edit Brush...";
    (*items)[0].onCommand = std::move(editBrush);
    (*items)[1] = CMenuItem();
    (*items)[1].caption = "Favorate Brush Libray...";
    (*items)[1].onCommand = std::move(favouriteLibrary);
}

void AddColorMenuItem(CMenuItemList* items, std::function<void()> openSwatch)
{
    if (!items) return;
    items->SetSize(1);
    (*items)[0] = CMenuItem();
    (*items)[0].caption = "Color";
    (*items)[0].onCommand = std::move(openSwatch);
}

void AddCanvasSizeMenuItems(CMenuItemList* items)
{
    if (!items) return;
    items->SetSize(2);
    SetCommand((*items)[0], 32828);
    SetCommand((*items)[1], 32832);
}

void AddSelectionAreaMenuItems(CMenuItemList* items)
{
    if (!items) return;
    items->SetSize(7);
    // The tests are callbacks, so they read the scene when they are called and not when the menu
    // is built.
    SetCommand((*items)[0], 32833, [] { return SelectionAreaEmpty() ? 0 : 1; });
    SetCommand((*items)[1], 57642, [] { return CurrentIsPainter() ? 1 : 0; });
    SetCommand((*items)[2], 32835, [] { return GetScene().GetSelectionArea().CanCancel() ? 1 : 0; });
    SetCommand((*items)[3], 32836, [] { return GetScene().GetSelectionArea().CanRestore() ? 1 : 0; });
    SetCommand((*items)[4], 32837, [] { return 1; });
    SetCommand((*items)[5], 32838, [] { return SelectionAreaEmpty() ? 0 : 1; });
    // Needs both a selection area and a painter as the current object; the final 1 asks for the
    // separator.
    SetCommand((*items)[6], 32829, [] { return !SelectionAreaEmpty() && CurrentIsPainter() ? 1 : 0; }, 1);
}
