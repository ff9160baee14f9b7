#pragma once

// The build number of the file whose records are being read: nested readers read a field only
// from files whose build number reaches the field's threshold. The project reader keeps the
// file's version record; outside a project read it is the program's own, so undo and clipboard
// records are read with the current layout.

#include "geometry/FileVersion.h"

constexpr int kProgramBuild = kProgramBuildNumber;
