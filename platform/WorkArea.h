#pragma once

// The part of the screen that windows may take.

#include "platform/WinTypes.h"

// The primary screen's work area: the screen without the desktop's panels, in screen pixels.
RECT GetWorkArea();
