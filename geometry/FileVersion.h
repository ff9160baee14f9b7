#pragma once

// The version record of the file being read, whose build number every nested reader tests, and
// the flag that is set while a project file is written or read. Outside a project read or write
// they hold the program's own version and 0.

#include "platform/VersionInfo.h"

extern VS_FIXEDFILEINFO g_FileVersion;
extern int g_SerializingProject;

// The build number of g_FileVersion.
int GetFileBuild();
// Puts the program's own version back into g_FileVersion.
void ResetFileVersion();
