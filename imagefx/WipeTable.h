#pragma once

// The ramp both wipes share. From the soft edge's width c (0..255 mask steps) and the wipe
// position D, each mask value gets a factor: 256 keeps the pixel as it is, 0 wipes it fully, and
// the values between ramp across the edge. 256 is chosen so that (factor x alpha) >> 8 and a
// blend weight of factor >> 1 both give the pixel back unchanged.

#include "platform/WinTypes.h"

#include <array>

constexpr int kWipeKeep = 256;

using WipeTable = std::array<int, 256>;

// top = min(D, 255), low = max(D - c, 0); v >= top keeps, v < low wipes, else
// trunc((v - low) x 255 / (top - low) + 0.5).
WipeTable BuildWipeTable(int c, int D);

// The edge width in mask steps for an edge of g (0..1): trunc(g x 255 + 0.5), at most 255.
int WipeEdgeSteps(double g);

// n pixels with each alpha scaled by the factor of its mask value, (factor x alpha) >> 8, and the
// colour channels kept.
void ScaleAlphaByMask(const DWORD* in, const BYTE* mask, const WipeTable& table, DWORD* out, int n);
