// Reads a decoration set record (decorations of every kind with their surface styles, fills and
// brushes, then the background and the texture references) from arbitrary bytes as files of
// several builds. A rejected record leaves the set as it was; an accepted one survives a store
// and load unchanged, and tweens against a copy of itself.
#include "FuzzRecordRoundTrip.h"
#include "geometry/ScopedFileBuild.h"
#include "model/DecorationSet.h"
#include "model/FaceDecoration.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (int build : {30, 45, kProgramBuildNumber}) {
        CDecorationSet set;
        set.Add(std::make_unique<CFaceDecoration>());
        set.mode = 1;
        try {
            const CScopedFileBuild scope(build);
            CMemFile file(data, size);
            CArchive ar(&file, CArchive::load);
            set.Serialize(ar);
        } catch (const CException&) {
            if (set.GetCount() != 1 || set.mode != 1) std::abort();
            continue;
        }
        CheckRoundTrip(set);
        CDecorationSet other;
        other.CopyFrom(set);
        other.Tween(set, other, 0.5f);
        std::vector<CDecoration*> reversed;
        set.GetReversed(reversed);
    }
    return 0;
}
