// Reads a fill record (with its gradient, image fill, extra layers and texture effect) from
// arbitrary bytes. A rejected record leaves the fill as it was; an accepted one, written and read
// again, gives an equal fill.
#include "paint/FillStyle.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFillStyle fill;
    fill.type = CFillStyle::kImage;
    fill.SetImageFile("/before.png");
    const CFillStyle before = fill;
    try {
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        fill.Serialize(ar);
    } catch (const CException&) {
        if (!(fill == before)) std::abort();
        return 0;
    }
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        fill.Serialize(ar);
        ar.Close();
    }
    CFillStyle again;
    CMemFile in(out.Detach());
    CArchive ar(&in, CArchive::load);
    again.Serialize(ar);
    if (!(again == fill)) std::abort();
    return 0;
}
