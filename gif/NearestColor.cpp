#include "gif/NearestColor.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Three levels of cells, each cut into 2 x 2 x 2 of the next: top cells 2^kTopBits steps per
// channel, each 2^kTopShift values wide, then coarse cells and fine cells.
constexpr int kTopBits = 3;
constexpr int kTopShift = 8 - kTopBits;
constexpr int kCellBits = 4;
constexpr int kCellShift = 8 - kCellBits;
constexpr std::size_t kCellMask = (std::size_t{1} << kCellBits) - 1;
constexpr std::uint32_t kCellUnbuilt = 0xFFFFFFFFu;
// A slot's stamp holds the palette's number in its upper 24 bits.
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

// The least and the greatest squared distance of a channel value to the span low .. low + span.
template <int kSpan>
inline int NearSq(int v, int low)
{
    const int d = std::max(0, std::max(low - v, v - low - kSpan));
    return d * d;
}
template <int kSpan>
inline int FarSq(int v, int low)
{
    const int d = std::max(std::abs(v - low), std::abs(v - low - kSpan));
    return d * d;
}

}  // namespace

void CNearestColor::Reset(std::size_t slots)
{
    if (m_cache.size() != slots) {
        // Stamp 0 belongs to no palette, so the fresh table remembers nothing.
        m_cache.assign(slots, CacheSlot{0, 0});
        m_generation = 1;
    }
    m_checkPalette = true;
}

void CNearestColor::Release()
{
    m_cache = {};
    m_top = {};
    m_topCandidates = {};
    m_cells = {};
    m_candidates = {};
    m_fine = {};
    m_fineCandidates = {};
    m_palette = {};
    m_generation = 0;
    m_searchCount = -1;
    m_checkPalette = true;
}

void CNearestColor::UsePalette(const BYTE* palette, int n)
{
    m_checkPalette = false;
    if (!palette || n < 1) n = 0;
    if (n == m_searchCount) {
        bool same = true;
        for (int i = 0; i < n && same; ++i) {
            const Candidate& e = m_palette[static_cast<std::size_t>(i)];
            same = e.b == palette[i * 4] && e.g == palette[i * 4 + 1] && e.r == palette[i * 4 + 2];
        }
        if (same) return;
    }
    // Other colours: every answer and every cell goes.
    if (++m_generation > kLastGeneration) {
        std::fill(m_cache.begin(), m_cache.end(), CacheSlot{0, 0});
        m_generation = 1;
    }
    m_top.assign(std::size_t{1} << (3 * kTopBits), CellList{0, kCellUnbuilt});
    m_topCandidates.clear();
    m_cells.assign(std::size_t{1} << (3 * kCellBits), CellList{0, kCellUnbuilt});
    m_candidates.clear();
    m_fine.assign(std::size_t{1} << (3 * kFineBits), kFineUnbuilt);
    m_fineCandidates.clear();
    m_palette.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        m_palette[static_cast<std::size_t>(i)] = Candidate{palette[i * 4], palette[i * 4 + 1], palette[i * 4 + 2], static_cast<BYTE>(i)};
    m_searchCount = n;
}

namespace {

// Appends to out the entries of c that can be nearest (or tie for nearest) to some colour of the
// cell low .. low + kSpan on every channel, and gives their number. An entry can be only if its
// least distance to the cell is no more than the smallest greatest distance of any entry: the
// winner w for colour c has d(c, w) <= d(c, e) <= max(e, cell) for every e, and
// min(w, cell) <= d(c, w). The order of c is kept; the search breaks ties by index all the same.
// Run on the list of a larger cell around this one, it gives the same list as on the whole
// palette: an entry off the larger list is farther from all of the larger cell than the entry
// that set its bound, so it neither wins here nor sets the bound here.
template <int kSpan, typename Entry>
std::uint32_t KeepCandidates(const Entry* c, std::uint32_t count, int lb, int lg, int lr, std::vector<Entry>& out)
{
    // Branch-free passes: the first runs in vector registers, the second writes every entry and
    // moves on past the kept ones only.
    int bound = std::numeric_limits<int>::max();
    for (std::uint32_t k = 0; k < count; ++k)
        bound = std::min(bound, FarSq<kSpan>(c[k].b, lb) + FarSq<kSpan>(c[k].g, lg) + FarSq<kSpan>(c[k].r, lr));
    const std::size_t start = out.size();
    out.resize(start + count);
    Entry* o = out.data() + start;
    std::uint32_t kept = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        o[kept] = c[k];
        kept += NearSq<kSpan>(c[k].b, lb) + NearSq<kSpan>(c[k].g, lg) + NearSq<kSpan>(c[k].r, lr) <= bound ? 1 : 0;
    }
    out.resize(start + kept);
    return kept;
}

}  // namespace

void CNearestColor::BuildCell(std::size_t cell)
{
    // From the list of the top cell around it, eight times its size.
    const int cb = static_cast<int>(cell & kCellMask), cg = static_cast<int>((cell >> kCellBits) & kCellMask),
              cr = static_cast<int>(cell >> (2 * kCellBits));
    const std::size_t top = static_cast<std::size_t>(cb >> 1) | static_cast<std::size_t>(cg >> 1) << kTopBits |
                            static_cast<std::size_t>(cr >> 1) << (2 * kTopBits);
    if (m_top[top].count == kCellUnbuilt) {
        const int tb = cb >> 1, tg = cg >> 1, tr = cr >> 1;
        const auto start = static_cast<std::uint32_t>(m_topCandidates.size());
        const std::uint32_t count = KeepCandidates<(1 << kTopShift) - 1>(
            m_palette.data(), static_cast<std::uint32_t>(m_searchCount), tb << kTopShift, tg << kTopShift, tr << kTopShift,
            m_topCandidates);
        m_top[top] = CellList{start, count};
    }
    const CellList list = m_top[top];
    const auto start = static_cast<std::uint32_t>(m_candidates.size());
    const std::uint32_t count = KeepCandidates<(1 << kCellShift) - 1>(m_topCandidates.data() + list.start, list.count,
                                                                      cb << kCellShift, cg << kCellShift, cr << kCellShift,
                                                                      m_candidates);
    m_cells[cell] = CellList{start, count};
}

std::uint32_t CNearestColor::BuildFineCell(std::size_t fine)
{
    static_assert(kFineBits == kCellBits + 1, "a coarse cell holds 2 x 2 x 2 fine cells");
    constexpr std::size_t kFineMask = (std::size_t{1} << kFineBits) - 1;
    const int fb = static_cast<int>(fine & kFineMask), fg = static_cast<int>((fine >> kFineBits) & kFineMask),
              fr = static_cast<int>(fine >> (2 * kFineBits));
    const std::size_t cell = static_cast<std::size_t>(fb >> 1) | static_cast<std::size_t>(fg >> 1) << kCellBits |
                             static_cast<std::size_t>(fr >> 1) << (2 * kCellBits);
    if (m_cells[cell].count == kCellUnbuilt) BuildCell(cell);
    const CellList list = m_cells[cell];
    const auto start = static_cast<std::uint32_t>(m_fineCandidates.size());
    const std::uint32_t count = KeepCandidates<(1 << kFineShift) - 1>(
        m_candidates.data() + list.start, list.count, fb << kFineShift, fg << kFineShift, fr << kFineShift, m_fineCandidates);
    m_fine[fine] = start << 8 | (count - 1);
    return m_fine[fine];
}

BYTE CNearestColor::FindSlow(DWORD key, const BYTE* palette, int n)
{
    if (m_checkPalette || n != m_searchCount) UsePalette(palette, n);
    if (m_searchCount < 1) return 0;

    const std::size_t fine = FineCell(key);
    std::uint32_t list = m_fine[fine];
    if (list == kFineUnbuilt) list = BuildFineCell(fine);
    if ((list & 0xFF) + 1 < kRememberFrom || m_cache.empty()) return Search(key, list);

    CacheSlot& slot = m_cache[CacheHash(key) & (m_cache.size() - 1)];
    if (slot.stamp >> 8 == m_generation && slot.key == key) return static_cast<BYTE>(slot.stamp);
    const BYTE index = Search(key, list);
    slot = CacheSlot{key, m_generation << 8 | index};
    return index;
}
