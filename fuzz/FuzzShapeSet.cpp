// Reads a shape-set record from arbitrary bytes, as a file of build 56 (nodes without the selected
// flag) and of the current build, then writes it back and measures it.
#include "geometry/ScopedFileBuild.h"
#include "geometry/ShapeSet.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (int build : {56, kProgramBuildNumber}) {
        const CScopedFileBuild scope(build);
        CShapeSet set;
        try {
            CMemFile file(data, size);
            CArchive ar(&file, CArchive::load);
            set.Serialize(ar);
        } catch (const CException&) {
            continue;
        }
        CMemFile out;
        CArchive ar(&out, CArchive::store);
        set.Serialize(ar);
        ar.Close();
        (void)set.GetBounds();
    }
    return 0;
}
