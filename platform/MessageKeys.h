#pragma once

// Between the key state and the message queue: a keyboard message takes along the keys that
// were down when it was posted, and while later keyboard input waits behind it, GetKeyState
// answers as of that message. A loaded program may read Ctrl+Z's key-down only after Ctrl has
// gone up again; the key-down must still see Ctrl down.

#include "platform/WinUser.h"

#include <array>

using RecordedKeys = std::array<bool, 256>;

// Shift, Ctrl and Alt held, as bits.
constexpr unsigned kHeldShift = 1;
constexpr unsigned kHeldControl = 2;
constexpr unsigned kHeldAlt = 4;

// The modifiers the input event at hand leaves held: keyboard messages posted while it is
// delivered take them along. On the headless platform they are also the keyboard's state.
void NoteHeldModifiers(unsigned held);

// The keys down as of the input event at hand: the modifiers it carries, the other keys as
// recorded from the input.
RecordedKeys GetRecordedKeys();
// GetKeyState answers as of these keys until called with none; then it answers the keys down now.
void AnswerKeysAsOfMessage(const RecordedKeys* keys);
// The mouse buttons up again. The queue records them from the mouse messages it hands out; a
// queue that starts afresh has no button held by the input it had.
void ReleaseRecordedButtons();
