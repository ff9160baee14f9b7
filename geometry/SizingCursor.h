#pragma once

// The system sizing cursor that points along a direction, for sizing handles drawn at any angle.

#include "platform/WinUser.h"

// One of IDC_SIZEWE, IDC_SIZENESW, IDC_SIZENS and IDC_SIZENWSE. The angle in degrees is brought
// into [0, 360) and turned by 22.5, so that each cursor covers the 45 degrees centred on its own
// direction (and the opposite one).
UINT GetSizingCursorForAngle(float degrees);
