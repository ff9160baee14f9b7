// Reads a brush library file (a count and brush records) from arbitrary bytes. A rejected file
// leaves the library as it was; an accepted one writes and reads back to the same count.
#include "paint/BrushLibrary.h"
#include "platform/Exceptions.h"
#include "platform/TestFolder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CPaintBrushArray brushes(1);
    brushes[0].name = "before";
    try {
        ReadBrushLibraryBytes(brushes, data, size);
    } catch (const CException&) {
        if (brushes.size() != 1 || brushes[0].name != "before") std::abort();
        return 0;
    }
    static CTestFolder folder;
    const std::string path = UserBrushLibraryPath("Fuzz.Sys");
    WriteBrushLibrary(brushes, path);
    CPaintBrushArray again;
    ReadBrushLibrary(again, path);
    if (again.size() != brushes.size()) std::abort();
    for (std::size_t i = 0; i < again.size(); ++i)
        if (again[i].name != brushes[i].name || again[i].transparencyCount != brushes[i].transparencyCount) std::abort();
    return 0;
}
