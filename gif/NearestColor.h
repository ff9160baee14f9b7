#pragma once

// The palette entry nearest to a colour by squared distance (the lowest of equally near ones),
// remembered for the colours asked before. The colour cube is cut into cells, and each cell
// lists, once it is first asked for, the entries that can be nearest to some colour inside it.
// Answers are remembered in a direct-mapped table whose slots carry the number of the reset
// they belong to, so that a reset for the next picture costs nothing however large the table.

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CNearestColor {
public:
    // Forgets every remembered answer and the palette; room for slots answers (a power of two).
    void Reset(std::size_t slots);
    // Whether Reset has been called since construction or Release.
    bool IsReady() const { return !m_cache.empty(); }
    // Frees all memory.
    void Release();

    // The nearest of the first n entries of palette (4 bytes each: blue, green, red, reserved)
    // to the colour's blue, green and red; 0 when there is no palette or n < 1. The palette is
    // read when n differs from the last search's; until the next Reset it must not change.
    BYTE Find(DWORD color, const BYTE* palette, int n);

private:
    void BuildCell(std::size_t cell, int n);

    struct CacheSlot {
        DWORD key;
        std::uint32_t stamp;  // the reset's number << 8 | the answer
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
    std::vector<CellList> m_cells;
    std::vector<Candidate> m_candidates;
    std::vector<int> m_searchChannels;  // the searched entries' blues, then greens, then reds
    int m_searchCount = -1;
};
