#include "imagefx/PointTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

void CPointTable::Apply(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) const
{
    const BYTE* t = m_table.data();
    // On a large picture, green and blue are looked up together in a table by both bytes: one
    // read fewer per pixel, for a table that takes about as long to fill as 65536 pixels.
    std::vector<std::uint16_t> pairs;
    if (static_cast<long long>(sourceSize.cx) * sourceSize.cy >= kPairTablePixels) {
        pairs.resize(65536);
        for (int high = 0; high < 256; ++high) {
            const auto shifted = static_cast<std::uint16_t>(t[high] << 8);
            std::uint16_t* row = pairs.data() + (high << 8);
            for (int low = 0; low < 256; ++low) row[low] = static_cast<std::uint16_t>(shifted | t[low]);
        }
    }
    for (int y = 0; y < sourceSize.cy; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * sourceSize.cx;
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        if (!pairs.empty()) {
            const std::uint16_t* gb = pairs.data();
            for (int x = 0; x < sourceSize.cx; ++x) {
                const DWORD p = in[x];
                out[x] = (p & 0xFF000000u) | (static_cast<DWORD>(t[(p >> 16) & 0xFF]) << 16) | gb[p & 0xFFFF];
            }
            continue;
        }
        for (int x = 0; x < sourceSize.cx; ++x) {
            const DWORD p = in[x];
            out[x] = (p & 0xFF000000u) | (static_cast<DWORD>(t[(p >> 16) & 0xFF]) << 16) |
                     (static_cast<DWORD>(t[(p >> 8) & 0xFF]) << 8) | t[p & 0xFF];
        }
    }
}
