// Reads a favourites file ("Color.dat", "VaryColor.dat", "ImageTexture.dat") from arbitrary
// bytes. A rejected file leaves the list as it was; an accepted one, written and read again,
// gives the same fills.
#include "panels/FavoriteFills.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<CFillStyle> fills(2);
    fills[1].color = 0xFF123456;
    const std::vector<CFillStyle> before = fills;
    if (!ReadFavoriteFills(data, size, fills)) {
        if (fills != before) std::abort();
        return 0;
    }
    const std::vector<BYTE> written = WriteFavoriteFills(fills);
    std::vector<CFillStyle> again;
    if (!ReadFavoriteFills(written.data(), written.size(), again) || again != fills) std::abort();
    return 0;
}
