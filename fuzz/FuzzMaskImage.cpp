// Reads a mask record from arbitrary bytes; a record that reads must write back the same bytes.
#include "geometry/MaskImage.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMaskImage mask(2, 3, 4, 5);
    std::uint64_t used = 0;
    try {
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        mask.Serialize(ar);
        used = size - ar.BytesLeft();
    } catch (const CException&) {
        // A rejected record leaves the mask as it was.
        if (mask.x != 2 || mask.width != 2 || mask.height != 2 || !mask.bits) std::abort();
        return 0;
    }
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        mask.Serialize(ar);
        ar.Close();
    }
    if (out.Data().size() != used || std::memcmp(out.Data().data(), data, used) != 0) std::abort();
    return 0;
}
