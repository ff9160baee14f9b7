#pragma once

// A palette of up to 256 colours with a display order and a selected position: the global
// palette of the frame list and every frame's own palette.

#include "platform/WinTypes.h"

#include <array>
#include <cstdint>

class CArchive;

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

class CPaletteData {
public:
    CPaletteData() { Reset(); }

    // Count 256, selected position 0, identity order; the colours stay.
    void Reset();
    // The count and the first count entries.
    int GetColors(RGBQUAD* out) const;
    // Count n (0 to 256), the first n entries, identity order.
    void SetColors(const RGBQUAD* entries, int n);
    // Takes the source's count and first count entries (order and selection stay) and returns a
    // copy of the whole record.
    CPaletteData Assign(const CPaletteData& source);
    // The count, then count colour words (B, G, R, reserved as one little-endian word).
    // A stored count outside 0 to 256, or beyond the bytes left, fails the read and leaves the
    // palette as it was.
    void Serialize(CArchive& ar);

    int GetCount() const { return m_count; }
    const RGBQUAD& GetEntry(int colorNumber) const { return m_colors[static_cast<std::size_t>(colorNumber)]; }
    int GetSelected() const { return m_selected; }
    BYTE GetOrder(int position) const { return m_order[static_cast<std::size_t>(position)]; }

private:
    void SetIdentityOrder();

    std::int32_t m_count = 256;
    std::array<RGBQUAD, 256> m_colors{};
    std::int32_t m_selected = 0;
    std::array<BYTE, 256> m_order{};
};
