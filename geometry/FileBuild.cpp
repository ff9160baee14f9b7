/*
 * Asks a replaceable function for the build number; a null query restores the program's own.
 */
#include "geometry/FileBuild.h"

namespace {

int ProgramBuild()
{
    return kProgramBuild;
}

FileBuildQuery g_fileBuildQuery = &ProgramBuild;

} // namespace

void SetFileBuildQuery(FileBuildQuery query)
{
    g_fileBuildQuery = query ? query : &ProgramBuild;
}

int GetFileBuild()
{
    return g_fileBuildQuery();
}
