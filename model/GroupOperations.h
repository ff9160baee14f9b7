#pragma once

// Grouping the selected objects into a compound and ungrouping the current compound belong to the
// compound object. The group and ungroup undo commands reach them through these two calls, which
// the compound code installs; until it does, undoing or redoing a grouping changes nothing.

class CGraphObj;

struct CGroupOperations {
    // Groups the selected objects into a new compound and returns it (null when nothing was
    // grouped); records undo when asked.
    CGraphObj* (*groupSelected)(int recordUndo) = nullptr;
    // Ungroups the current object when it is a compound; records undo when asked.
    void (*ungroupCurrent)(int recordUndo) = nullptr;
};

void SetGroupOperations(const CGroupOperations& operations);
const CGroupOperations& GetGroupOperations();
