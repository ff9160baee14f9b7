#pragma once

// One 256-entry table applied to the red, green and blue bytes of every pixel, alpha kept: the
// pass of the effects whose result for a channel depends on that channel alone.

#include "platform/WinTypes.h"

#include <array>

class CPointTable {
public:
    // From this many pixels on, Apply reads green and blue through one table of both bytes.
    static constexpr long long kPairTablePixels = 262144;

    void Set(int index, int value) { m_table[index] = static_cast<BYTE>(value); }
    BYTE operator[](int index) const { return m_table[index]; }
    // Rows advance by each image's own width.
    void Apply(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) const;

private:
    std::array<BYTE, 256> m_table{};
};
