#pragma once

// Internal to the platform layer: what a cursor handle holds.

#include "platform/WinUser.h"

#include <QCursor>

struct HCURSOR__ {
    QCursor cursor;
};

// One of the system's cursors (IDC_ARROW, IDC_WAIT, ...), made once and kept for the life of the
// process; null for an id that is none of them.
HCURSOR AfxStandardCursor(UINT id);
