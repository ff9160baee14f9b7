// Reads the frame-list record at the builds whose layouts differ, from arbitrary bytes.
#include "FuzzScene.h"

#include "geometry/FileVersion.h"
#include "model/FrameList.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

// Each build gets a fresh list over the same bytes, and whether the read succeeds or throws, the
// list must still hold at least one frame.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CScene& scene = FuzzScene();
    for (int build : {2, 8, 52, 66}) {
        // The build goes in the high word: 8 becomes 0x80000.
        g_FileVersion.dwProductVersionLS = static_cast<DWORD>(build) << 16;
        CFrameList list(scene);
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        try {
            list.Serialize(ar);
        } catch (const CException&) {
        }
        if (list.GetCount() < 1) __builtin_trap();
    }
    // The version is a global and would otherwise carry over to the next input.
    ResetFileVersion();
    return 0;
}
