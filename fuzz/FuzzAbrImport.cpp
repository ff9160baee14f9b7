// Decodes a Photoshop brush file from arbitrary bytes. A file that decodes gives tips whose
// pixels fill their bounds; one that does not gives none.
#include "paint/AbrImport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<AbrTip> tips;
    if (!DecodeAbr(data, size, tips)) {
        if (!tips.empty()) std::abort();
        return 0;
    }
    for (const AbrTip& tip : tips) {
        if (tip.width < 1 || tip.height < 1 || tip.width > 4096 || tip.height > 4096) std::abort();
        if (tip.pixels.size() != static_cast<std::size_t>(tip.width) * tip.height) std::abort();
    }
    std::vector<BYTE> out;
    UnpackBits(data, size, out);
    return 0;
}
