#pragma once

// The palette entry nearest to a colour by squared distance (the lowest of equally near ones).
// The colour cube is cut into cells on three levels, each cell cut into eight of the next, and
// each cell lists, once it is first asked for, the entries that can be nearest to some colour
// inside it: a top cell from the whole palette, a coarse cell from its top cell's list, a fine
// cell from its coarse cell's list. A colour is looked up in its fine cell; where that still
// lists many entries, the answer is remembered in a direct-mapped table whose slots carry the
// number of the palette they belong to.
//
// Everything known depends on the palette's colours alone. A reset for the next picture keeps
// it all when that picture is searched over the same colours (a dither change, or the frames of
// one global palette), and drops it otherwise.

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CNearestColor {
public:
    // Starts a new picture with room for slots remembered answers (a power of two); the palette
    // is compared with the last one at the next search.
    void Reset(std::size_t slots);
    // Whether Reset has been called since construction or Release.
    bool IsReady() const { return !m_cache.empty(); }
    // Frees all memory.
    void Release();

    // The nearest of the first n entries of palette (4 bytes each: blue, green, red, reserved)
    // to the colour's blue, green and red; 0 when there is no palette or n < 1. The palette is
    // read at the first search after a Reset and when n differs from the last search's; in
    // between it must not change.
    BYTE Find(DWORD color, const BYTE* palette, int n)
    {
        // Most colours of a picture land in a fine cell listed before with few entries: that
        // case is searched here, in the caller's loop.
        if (!m_checkPalette && n == m_searchCount && n > 0) {
            const std::uint32_t list = m_fine[FineCell(color)];
            if (list != kFineUnbuilt && (list & 0xFF) + 1 < kRememberFrom) return Search(color, list);
        }
        return FindSlow(color, palette, n);
    }

private:
    static constexpr int kFineBits = 5;
    static constexpr int kFineShift = 8 - kFineBits;
    static constexpr std::uint32_t kFineUnbuilt = 0xFFFFFFFFu;
    // A fine list this long is searched once per colour and the answer remembered; a shorter one
    // is searched again, which costs less than the look-up in a table too large for the caches.
    static constexpr std::uint32_t kRememberFrom = 12;

    static std::size_t FineCell(DWORD color)
    {
        return static_cast<std::size_t>((color & 0xFF) >> kFineShift) |
               static_cast<std::size_t>(((color >> 8) & 0xFF) >> kFineShift) << kFineBits |
               static_cast<std::size_t>(((color >> 16) & 0xFF) >> kFineShift) << (2 * kFineBits);
    }
    // The nearest entry on a fine list: the distance and the entry in one number, least first,
    // so the nearest entry wins and of equally near ones the lowest, with no branch to mispredict.
    BYTE Search(DWORD color, std::uint32_t list) const
    {
        const int b = static_cast<int>(color & 0xFF), g = static_cast<int>((color >> 8) & 0xFF),
                  r = static_cast<int>((color >> 16) & 0xFF);
        const Candidate* c = m_fineCandidates.data() + (list >> 8);
        const std::uint32_t count = (list & 0xFF) + 1;
        int best = 0x7FFFFFFF;
        for (std::uint32_t k = 0; k < count; ++k) {
            const int db = c[k].b - b, dg = c[k].g - g, dr = c[k].r - r;
            const int d = (db * db + dg * dg + dr * dr) << 8 | c[k].index;
            best = d < best ? d : best;
        }
        return static_cast<BYTE>(best);
    }
    BYTE FindSlow(DWORD color, const BYTE* palette, int n);
    void UsePalette(const BYTE* palette, int n);
    void BuildCell(std::size_t cell);
    std::uint32_t BuildFineCell(std::size_t fine);

    struct CacheSlot {
        DWORD key;
        std::uint32_t stamp;  // the palette's number << 8 | the answer
    };
    std::vector<CacheSlot> m_cache;
    std::uint32_t m_generation = 0;
    struct Candidate {
        BYTE b, g, r, index;
    };
    struct CellList {
        std::uint32_t start;
        std::uint32_t count;  // kCellUnbuilt until first asked for
    };
    std::vector<CellList> m_top;
    std::vector<Candidate> m_topCandidates;
    std::vector<CellList> m_cells;
    std::vector<Candidate> m_candidates;
    // A fine cell's list: its start << 8 | (its count - 1), or kFineUnbuilt. A list is never
    // empty, since the entry that sets a cell's bound is always on it.
    std::vector<std::uint32_t> m_fine;
    std::vector<Candidate> m_fineCandidates;
    std::vector<Candidate> m_palette;  // the searched entries
    int m_searchCount = -1;
    bool m_checkPalette = true;
};
