// Reads the frame-list record at the builds whose layouts differ, from arbitrary bytes.
#include "model/FileVersion.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/Folders.h"
#include "platform/MemFile.h"

#include <cstdlib>
#include <filesystem>

namespace {
std::string g_folder;
void RemoveFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The scene reads and writes its settings records: keep them in a folder of the run's own.
    static CScene& scene = [] () -> CScene& {
        std::string folder = (std::filesystem::temp_directory_path() / "vexaloom-fuzz-XXXXXX").string();
        if (::mkdtemp(folder.data())) {
            g_folder = folder;
            SetFolderOverride(folder);
            std::atexit(RemoveFolder);  // runs after the scene has saved its records
        }
        CScene& s = GetScene();
        std::atexit(DestroyScene);
        return s;
    }();
    for (int build : {2, 8, 52, 66}) {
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
    ResetFileVersion();
    return 0;
}
