// Reads a selection-area record (the ".are" file) from arbitrary bytes; a rejected record leaves
// the selection as it was, an accepted one writes back the bytes it read.
#include "FuzzScene.h"

#include "paint/SelectionArea.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzScene();
    CSelectionArea area;
    area.SetRectangle(RECT{1, 2, 3, 4});
    std::uint64_t used = 0;
    try {
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        area.Serialize(ar);
        used = size - ar.BytesLeft();
    } catch (const CException&) {
        if (area.GetPolygons().size() != 1) std::abort();
        return 0;
    }
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        area.Serialize(ar);
        ar.Close();
    }
    if (out.Data().size() != used || std::memcmp(out.Data().data(), data, used) != 0) std::abort();
    (void)area.GetBoundsRect();
    return 0;
}
