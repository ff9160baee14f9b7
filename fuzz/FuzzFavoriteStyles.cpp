// Reads "Favorate.Sys" (a count, then that many decoration set records) from arbitrary bytes. A
// file that does not read gives no sets; one that reads writes back to the same bytes' sets.
#include "model/FavoriteStyleFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FavoriteStyleList sets;
    if (!ReadFavoriteStyles(data, size, sets)) {
        if (!sets.empty()) std::abort();
        return 0;
    }
    const std::vector<BYTE> written = WriteFavoriteStyles(sets);
    FavoriteStyleList again;
    if (!ReadFavoriteStyles(written.data(), written.size(), again) || again.size() != sets.size()) std::abort();
    return 0;
}
