#pragma once

// The global palette of an animation: one median cut over the pixels of all its frames, taken
// as one picture in frame order, and room for the transparent key when a frame is transparent.

#include "gif/ColorBoxList.h"

#include <vector>

// The distinct colours of all spans with their pixel counts, ascending, counted on every core.
void CountColorsOfSpans(const std::vector<PixelSpan>& spans, std::vector<ColorCount>& out);

// Writes the palette into colors (room for 256) and returns its number of entries. maxColors is
// clamped to 1 .. 256. With transparent set and no entry equal to key (0x00RRGGBB), the cut is
// made again one colour short and the key put right after its colours, so that the palette's
// entries are exactly those colours and the key, and the transparent index never lands on a
// colour of the picture.
int CutGlobalPalette(const std::vector<PixelSpan>& frames, int maxColors, bool transparent, DWORD key, DWORD* colors);
// The same cut on the frames' colours counted before, as CountColorsOfSpans gives them: a
// caller that cuts the same frames at several counts counts them once.
int CutGlobalPalette(const std::vector<PixelSpan>& frames, const std::vector<ColorCount>& counted, int maxColors,
                     bool transparent, DWORD key, DWORD* colors);
