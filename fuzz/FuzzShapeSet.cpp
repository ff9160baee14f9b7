// Reads a shape-set record from arbitrary bytes, as a file of build 56 (nodes without the selected
// flag) and of the current build, then writes it back and measures it.
#include "geometry/FileBuild.h"
#include "geometry/ShapeSet.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

namespace {
int g_build = kProgramBuild;
int FuzzBuild()
{
    return g_build;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetFileBuildQuery(&FuzzBuild);
    for (int build : {56, kProgramBuild}) {
        g_build = build;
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
    SetFileBuildQuery(nullptr);
    return 0;
}
