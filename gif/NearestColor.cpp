#include "gif/NearestColor.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The cells: 2^kCellBits steps per channel, each 2^kCellShift values wide.
constexpr int kCellBits = 4;
constexpr int kCellShift = 8 - kCellBits;
constexpr std::size_t kCellMask = (std::size_t{1} << kCellBits) - 1;
constexpr std::uint32_t kCellUnbuilt = 0xFFFFFFFFu;
// A slot's stamp holds the reset's number in its upper 24 bits.
constexpr std::uint32_t kLastGeneration = 0xFFFFFFu;

// Neighbouring colours differ in their low bits: mix every bit into the slot number.
inline std::size_t CacheHash(DWORD key)
{
    key ^= key >> 16;
    key *= 0x7FEB352Du;
    key ^= key >> 15;
    key *= 0x846CA68Bu;
    key ^= key >> 16;
    return key;
}

}  // namespace

void CNearestColor::Reset(std::size_t slots)
{
    if (m_cache.size() != slots || m_generation >= kLastGeneration) {
        // Stamp 0 belongs to no reset, so the fresh table remembers nothing.
        m_cache.assign(slots, CacheSlot{0, 0});
        m_generation = 0;
    }
    ++m_generation;
    m_searchCount = -1;  // the palette may have changed since the last reset
}

void CNearestColor::Release()
{
    m_cache = {};
    m_cells = {};
    m_candidates = {};
    m_searchChannels = {};
    m_generation = 0;
    m_searchCount = -1;
}

void CNearestColor::BuildCell(std::size_t cell, int n)
{
    // An entry can be nearest (or tie for nearest) to a colour of the cell only if its least
    // distance to the cell is no more than the smallest greatest distance of any entry: the
    // winner w for colour c has d(c, w) <= d(c, e) <= max(e, cell) for every e, and
    // min(w, cell) <= d(c, w). Entries are kept in index order, so a scan that replaces only on a
    // strictly smaller distance gives ties to the lowest entry, as a plain scan from 0 does.
    const int lo[3] = {static_cast<int>(cell & kCellMask) << kCellShift,
                       static_cast<int>((cell >> kCellBits) & kCellMask) << kCellShift,
                       static_cast<int>(cell >> (2 * kCellBits)) << kCellShift};
    constexpr int kSpan = (1 << kCellShift) - 1;
    auto nearSq = [](int v, int low) {
        const int d = std::max(0, std::max(low - v, v - low - kSpan));
        return d * d;
    };
    auto farSq = [](int v, int low) {
        const int d = std::max(std::abs(v - low), std::abs(v - low - kSpan));
        return d * d;
    };
    // Plain int arrays and branch-free channel terms, so the compiler runs both passes in vector
    // registers: a busy frame builds thousands of cells.
    const int* pb = m_searchChannels.data();
    const int* pg = pb + n;
    const int* pr = pg + n;
    int bound = std::numeric_limits<int>::max();
    for (int i = 0; i < n; ++i)
        bound = std::min(bound, farSq(pb[i], lo[0]) + farSq(pg[i], lo[1]) + farSq(pr[i], lo[2]));
    const auto start = static_cast<std::uint32_t>(m_candidates.size());
    for (int i = 0; i < n; ++i) {
        if (nearSq(pb[i], lo[0]) + nearSq(pg[i], lo[1]) + nearSq(pr[i], lo[2]) <= bound)
            m_candidates.push_back(Candidate{static_cast<BYTE>(pb[i]), static_cast<BYTE>(pg[i]),
                                             static_cast<BYTE>(pr[i]), static_cast<BYTE>(i)});
    }
    m_cells[cell] = CellList{start, static_cast<std::uint32_t>(m_candidates.size()) - start};
}

BYTE CNearestColor::Find(DWORD key, const BYTE* palette, int n)
{
    CacheSlot& slot = m_cache[CacheHash(key) & (m_cache.size() - 1)];
    if (slot.stamp >> 8 == m_generation && slot.key == key) return static_cast<BYTE>(slot.stamp);

    BYTE index = 0;
    if (palette && n >= 1) {
        if (m_searchCount != n) {
            m_cells.assign(std::size_t{1} << (3 * kCellBits), CellList{0, kCellUnbuilt});
            m_candidates.clear();
            m_searchChannels.resize(static_cast<std::size_t>(n) * 3);
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 3; ++ch)
                    m_searchChannels[static_cast<std::size_t>(ch * n + i)] = palette[i * 4 + ch];
            m_searchCount = n;
        }
        const int b = static_cast<BYTE>(key), g = static_cast<BYTE>(key >> 8), r = static_cast<BYTE>(key >> 16);
        const std::size_t cell = static_cast<std::size_t>(b >> kCellShift) |
                                 static_cast<std::size_t>(g >> kCellShift) << kCellBits |
                                 static_cast<std::size_t>(r >> kCellShift) << (2 * kCellBits);
        if (m_cells[cell].count == kCellUnbuilt) BuildCell(cell, n);
        const CellList list = m_cells[cell];
        const Candidate* c = m_candidates.data() + list.start;
        // The distance and the entry in one number, least first: the nearest entry, and of
        // equally near ones the lowest. A plain minimum has no branch to mispredict.
        int best = std::numeric_limits<int>::max();
        for (std::uint32_t k = 0; k < list.count; ++k) {
            const int db = c[k].b - b, dg = c[k].g - g, dr = c[k].r - r;
            best = std::min(best, (db * db + dg * dg + dr * dr) << 8 | c[k].index);
        }
        if (list.count) index = static_cast<BYTE>(best);
    }

    slot = CacheSlot{key, m_generation << 8 | index};
    return index;
}
