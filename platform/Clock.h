#pragma once

// Millisecond clocks on the steady clock, and sleeping.

#include "platform/WinTypes.h"

// Milliseconds since an arbitrary start, never going back.
ULONGLONG GetTickCount64();
// The same, wrapping at 32 bits as the Windows call does.
DWORD GetTickCount();
// The multimedia timer's clock: the same time base.
DWORD timeGetTime();
void Sleep(DWORD milliseconds);
