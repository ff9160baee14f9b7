#include "imagefx/PointTable.h"

#include <cstddef>

void CPointTable::Apply(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) const
{
    const BYTE* t = m_table.data();
    for (int y = 0; y < sourceSize.cy; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * sourceSize.cx;
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        for (int x = 0; x < sourceSize.cx; ++x) {
            const DWORD p = in[x];
            out[x] = (p & 0xFF000000u) | (static_cast<DWORD>(t[(p >> 16) & 0xFF]) << 16) |
                     (static_cast<DWORD>(t[(p >> 8) & 0xFF]) << 8) | t[p & 0xFF];
        }
    }
}
