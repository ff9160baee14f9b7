// Reads a Bezier path record from arbitrary bytes, as a file of build 56 (nodes without the
// selected flag) and of the current build, then writes it back and hit-tests it.
#include "geometry/BezierPath.h"
#include "geometry/ScopedFileBuild.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (int build : {56, kProgramBuildNumber}) {
        const CScopedFileBuild scope(build);
        CBezierPath path;
        try {
            CMemFile file(data, size);
            CArchive ar(&file, CArchive::load);
            path.Serialize(ar);
        } catch (const CException&) {
            continue;
        }
        CMemFile out;
        CArchive ar(&out, CArchive::store);
        path.Serialize(ar);
        ar.Close();
        PathHitInfo info;
        (void)path.HitTest(POINT{0, 0}, info);
    }
    return 0;
}
