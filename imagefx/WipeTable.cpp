/*
 * Turns a wipe position and edge width into a 256-entry lookup, then applies that to pixel alpha.
 */
#include "imagefx/WipeTable.h"

#include <algorithm>

WipeTable BuildWipeTable(int c, int D)
{
    const int top = std::min(D, 255);
    const int low = std::max(D - c, 0);
    // When top equals low no value reaches the ramp, and 1.0 merely stands in as a divisor. With D
    // = 153 and c = 51, level 127 gets 25 x 255 / 51 = 125.
    const double span = top == low ? 1.0 : static_cast<double>(top - low);
    WipeTable table{};
    for (int v = 0; v < 256; ++v) {
        if (v >= top) table[v] = kWipeKeep;
        else if (v < low) table[v] = 0;
        else table[v] = static_cast<int>(static_cast<double>(v - low) * 255.0 / span + 0.5);
    }
    return table;
}

int WipeEdgeSteps(double g)
{
    return std::min(static_cast<int>(g * 255.0 + 0.5), 255);
}

void ScaleAlphaByMask(const DWORD* in, const BYTE* mask, const WipeTable& table, DWORD* out, int n)
{
    for (int x = 0; x < n; ++x) {
        const DWORD p = in[x];
        const DWORD alpha = (static_cast<DWORD>(table[mask[x]]) * (p >> 24)) >> 8;
        out[x] = (p & 0x00FFFFFFu) | (alpha << 24);
    }
}
