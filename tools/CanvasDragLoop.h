#pragma once

// The nested loop of a left-button drag on the canvas, shared by the painter selection tools.
// It runs over the message queue until the left button goes up (or a quit, which is put back for
// the loops around it). While it runs the tool holds the painter or the selection, so keyboard
// input and commands are taken and dropped; paints, timers and posted notifications go on.

#include "platform/WinUser.h"

#include <functional>

class CWnd;

// The mouse moves and button messages (512..521).
bool IsButtonOrMoveMessage(UINT message);
// Keys, accelerators and commands: input that could change the document under a drag.
bool IsDocumentInput(UINT message);
// A mouse message's point in the canvas window's client coordinates.
POINT CanvasPointOf(const MSG& msg, CWnd* canvas);
// Calls onMove for every mouse move to a new point with the left button held, until the left
// button goes up. Other mouse messages are dropped.
void RunCanvasDrag(CWnd* canvas, POINT start, const std::function<void(POINT previous, POINT current)>& onMove);
