#pragma once

// The mouse drag held inside a button-down handler: the window takes the capture, every mouse
// move goes to the handler, other messages are dispatched, and the left button's release, a
// right press, the loss of the capture or a quit ends it; the capture is then given back.

#include "platform/WinUser.h"

#include <functional>

// Nothing without a window. The handler gets the move's client coordinates.
void TrackMouseMoves(HWND window, const std::function<void(int x, int y)>& onMove);
