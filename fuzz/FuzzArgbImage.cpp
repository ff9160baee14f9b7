// Reads an ARGB image record from arbitrary bytes; a record that reads must write back the same
// bytes.
#include "geometry/ArgbImage.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CArgbImage image;
    image.Create(RECT{1, 2, 3, 4});
    image.Fill(0x12345678);
    std::uint64_t used = 0;
    try {
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        image.Serialize(ar);
        used = size - ar.BytesLeft();
    } catch (const CException&) {
        // A rejected record leaves the image as it was.
        if (image.rect.left != 1 || image.rect.bottom != 4 || !image.pixels || image.pixels[3] != 0x12345678) std::abort();
        return 0;
    }
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        image.Serialize(ar);
        ar.Close();
    }
    if (out.Data().size() != used || std::memcmp(out.Data().data(), data, used) != 0) std::abort();
    return 0;
}
