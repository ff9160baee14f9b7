// Loads arbitrary bytes as a project into a scratch scene; a failed load must leave the scene
// whole and the process-wide file version restored.
#include "FuzzScene.h"

#include "geometry/FileVersion.h"
#include "model/FrameList.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"
#include "platform/VersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CScene& scene = FuzzScene();
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load);
    try {
        scene.Serialize(ar);
    } catch (const CException&) {
    }
    int first = 0, count = 0;
    scene.GetFrameRange(first, count);
    if (GetFileBuild() != kProgramBuildNumber || g_SerializingProject != 0 || scene.GetFrameList()->GetCount() < 1 ||
        scene.GetCurFrame() < 0 || first < 0)
        __builtin_trap();
    return 0;
}
