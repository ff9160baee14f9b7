#pragma once

// The modifier-key query of the path editing operations. Selection follows the Shift and Ctrl
// keys as they are held when an operation runs: the window layer's GetKeyState, unless a test
// installs a query of its own.

// A key state in GetKeyState form: the high bit (a negative value) means "held down".
using KeyStateQuery = short (*)(int virtualKey);

// The virtual-key codes asked about.
constexpr int kPathKeyShift = 0x10;
constexpr int kPathKeyControl = 0x11;

// Installs the query; null restores the window layer's key state.
void SetPathKeyStateQuery(KeyStateQuery query);
bool IsPathKeyDown(int virtualKey);
