#pragma once

// What the machine offers the program to compute on.

#include "platform/WinTypes.h"

// The processors the process may run on (all of them unless it was confined to some), at least 1.
DWORD GetActiveProcessorCount();
