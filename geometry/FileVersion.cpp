/*
 * Holds the version record GetFileBuild reads; it starts as, and resets to, the compiled version.
 */
#include "geometry/FileVersion.h"

VS_FIXEDFILEINFO g_FileVersion = GetCompiledVersion();
int g_SerializingProject = 0;
int g_FingerprintingProject = 0;
int g_ComparingProject = 0;

int GetFileBuild()
{
    return GetBuildNumber(g_FileVersion);
}

void ResetFileVersion()
{
    g_FileVersion = GetCompiledVersion();
}
