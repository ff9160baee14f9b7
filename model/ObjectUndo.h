#pragma once

// The undo pair of a settings change made to the selected object: a "before" snapshot when the
// change begins and an "after" snapshot when it ends, which together form one undo step. The
// effect dialogs take them around every slider drag and every settings click.

// Pushes the "before" snapshot of the selected object; nothing when none is selected.
void SaveUndoOfSelectedObject();
// Pushes the "after" snapshot of the current object (the redo ring is kept); nothing when none.
void RecordCurrentObjectUndo();
