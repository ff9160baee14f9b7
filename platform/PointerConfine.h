#pragma once

// Keeps the pointer inside a window while a drag runs. On an X display this is a pointer grab
// confined to the window; where the pointer can't be held (no X display, offscreen) nothing is
// held and the dragging code clamps its own positions, which it does in any case.

#include "platform/WinUser.h"

// True when the pointer is now held inside the window.
BOOL ConfinePointerToWindow(HWND hwnd);
// Lets the pointer go again (nothing when it was not held).
void ReleasePointerConfinement();
