#pragma once

// Context-menu entries shared by several tools. Each sets the list to its own entries.

#include <functional>

class CMenuItemList;

// "Edit Brush..." and "Favorate Brush Libray...", acting on the tool's page.
void AddBrushMenuItems(CMenuItemList* items, std::function<void()> editBrush, std::function<void()> favouriteLibrary);
// "Color", opening the colour swatch of the tool's page.
void AddColorMenuItem(CMenuItemList* items, std::function<void()> openSwatch);
// The main menu's "Make Canvas Actual Size" (32828) and "Make Canvas Full Window Size" (32832).
void AddCanvasSizeMenuItems(CMenuItemList* items);
// The main menu's selection-area commands: reverse (32833), select all (57642), cancel
// (32835), restore (32836), load (32837), save (32838) and, after a separator, trim (32829),
// each enabled as the painter selection allows.
void AddSelectionAreaMenuItems(CMenuItemList* items);
