#pragma once

// One box of the median cut: the channel ranges and the volume of a run of the picture's
// distinct colours inside the list's colour table.

#include "platform/WinTypes.h"

#include <cstdint>

// A distinct colour of a picture and how many pixels have it: the colour 0x00RRGGBB in the
// high word, the count in the low one.
using ColorCount = std::uint64_t;
constexpr DWORD CountedColor(ColorCount c) { return static_cast<DWORD>(c >> 32); }
constexpr DWORD ColorPixels(ColorCount c) { return static_cast<DWORD>(c); }

class CColorBox {
public:
    BYTE minRed = 255, maxRed = 0;
    BYTE minGreen = 255, maxGreen = 0;
    BYTE minBlue = 255, maxBlue = 0;
    ColorCount* first = nullptr;  // the box's distinct colours
    LONG count = 0;
    LONG volume = 0;

    LONG GetVolume() const { return volume; }
    // Recomputes the ranges and the volume from the box's colours.
    void Measure();
};
