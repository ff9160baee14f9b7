/*
 * Passes byte runs with 64-bit lengths through an archive in pieces, as its calls take a UINT
 * count. The length itself isn't stored, so a reader must already know it.
 */
#include "geometry/ArchiveBlocks.h"

#include <algorithm>

namespace {
// 1 GiB fits a UINT; a 2.5 GiB block takes three calls.
constexpr std::uint64_t kChunk = 1u << 30;
}

void WriteArchiveBlock(CArchive& ar, const void* data, std::uint64_t count)
{
    const auto* p = static_cast<const unsigned char*>(data);
    while (count) {
        const std::uint64_t step = std::min(count, kChunk);
        ar.Write(p, static_cast<UINT>(step));
        p += step;
        count -= step;
    }
}

void WriteArchiveZeros(CArchive& ar, std::uint64_t count)
{
    // 10000 zeros go out as 4096, 4096 and 1808.
    static const unsigned char zeros[4096] = {};
    while (count) {
        const std::uint64_t step = std::min<std::uint64_t>(count, sizeof zeros);
        ar.Write(zeros, static_cast<UINT>(step));
        count -= step;
    }
}

void ReadArchiveBlock(CArchive& ar, void* data, std::uint64_t count)
{
    auto* p = static_cast<unsigned char*>(data);
    while (count) {
        const std::uint64_t step = std::min(count, kChunk);
        ar.Read(p, static_cast<UINT>(step));
        p += step;
        count -= step;
    }
}
