#pragma once

// One box of the median cut: the channel ranges of a run of pixel numbers inside a shared,
// reference-counted index buffer.

#include "platform/WinTypes.h"

// Pixel numbers (row x width + column) shared by the two boxes that one split produces.
struct CColorBoxIndices {
    DWORD* indices = nullptr;
    LONG refCount = 0;
};

// Drops one reference; the last one frees the array and the buffer record.
void ReleaseColorBoxIndices(CColorBoxIndices* buffer);

class CColorBox {
public:
    BYTE minRed = 255, maxRed = 0;
    BYTE minGreen = 255, maxGreen = 0;
    BYTE minBlue = 255, maxBlue = 0;
    CColorBoxIndices* buffer = nullptr;
    DWORD* first = nullptr;
    LONG count = 0;
    LONG volume = 0;

    LONG GetVolume() const { return volume; }
    // Recomputes the ranges and the volume from the box's pixels.
    void Measure(const DWORD* pixels);
};
