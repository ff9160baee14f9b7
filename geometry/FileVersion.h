#pragma once

// The version record of the file being read, whose build number every nested reader tests, and
// the flag that is set while a project file is written or read. Outside a project read or write
// they hold the program's own version and 0.

#include "platform/VersionInfo.h"

extern VS_FIXEDFILEINFO g_FileVersion;
extern int g_SerializingProject;
// Set while the project is written only to be compared, never read back: a writer may then put a
// fingerprint of a large block (a picture's pixels) where the file holds the block packed, since
// equal blocks give equal fingerprints and packing them would cost far more than the comparison.
extern int g_FingerprintingProject;

// The build number of g_FileVersion.
int GetFileBuild();
// Puts the program's own version back into g_FileVersion.
void ResetFileVersion();
