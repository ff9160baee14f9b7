#pragma once

// The test every exporter makes on its target before it writes anything. It neither creates nor
// empties the target: it checks that a new file can be made in the target's folder and, when the
// target exists, that it may be written. On failure it shows "File Open Error!" with the target
// and the system's reason, and returns 0.

#include "platform/WinTypes.h"

#include <string>

// The create-plus-write mode the export commands pass.
constexpr UINT kCheckCreateWrite = 0x1001;

int CheckFileOpen(const std::string& path, UINT mode = kCheckCreateWrite);
// The same test without the message (1 when the target can be written); reason, when given,
// gets the system's reason of a refusal.
int CanWriteTarget(const std::string& path, std::string* reason = nullptr);
