#pragma once

// The undo pair of a settings change made to the selected object: a "before" snapshot when the
// change begins and an "after" snapshot when it ends, which together form one undo step. The
// effect dialogs take them around every slider drag and every settings click.

// Pushes the "before" snapshot of the selected object; nothing when none is selected.
void SaveUndoOfSelectedObject();
// Pushes the "after" snapshot of the current object (the redo ring is kept); nothing when none.
void RecordCurrentObjectUndo();

// One undo step around a change told in a begin, changes and an end (a slider drag, a value
// typed into a slider's field and ended with Return or by leaving it). Value fields tell their
// typed changes without a begin, and tell the end again each time the field is left: the first
// change opens the pair (before it is applied), and an end closes only a pair that is open, so
// one edit is one undo step and a repeated end adds none.
class CObjectUndoPair {
public:
    // The "before" snapshot, unless a pair is already open.
    void Begin();
    // The "after" snapshot of an open pair.
    void End();
    bool IsOpen() const;

private:
    bool m_open = false;
    long m_serial = 0;
};
