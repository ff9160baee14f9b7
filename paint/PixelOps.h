#pragma once

// The small per-pixel operations that painting, the surface effects and some image effects are
// composed of, and the two stamp compositors that lay a brush dab onto a painter image through
// its selection mask. Pixels are 0xAARRGGBB, not premultiplied; channel arithmetic is integer
// arithmetic on 0..255 values, and right shifts of negative products round toward minus infinity.

#include "geometry/FPoint.h"
#include "geometry/FPointArray.h"
#include "platform/WinTypes.h"

// Each channel (x + y + ((x ^ y) & 1)) >> 1: the mean rounded up.
DWORD AverageArgb(DWORD a, DWORD b);
// Each channel x + (((y - x) * w) >> 7), saturated; w in 0..128 (0 gives a, 128 gives b).
DWORD LerpArgb(DWORD a, DWORD b, int w);
// Source s over destination d.
DWORD OverArgb(DWORD d, DWORD s);

// One cell of the pick-up buffer of an oil brush: the colour picked up under one stamp pixel.
struct PickupCell {
    DWORD color = 0;
    BYTE set = 0;
};

// Composites the stamp (one pixel per pixel of `rect`, rect given in image coordinates) onto the
// image of `size` through its selection mask (one byte per image pixel). With keepAlpha,
// transparent image pixels stay untouched and the others keep their alpha.
void DrawStampMasked(const DWORD* stamp, DWORD* image, const BYTE* mask, SIZE size, const RECT& rect, bool keepAlpha);
// As DrawStampMasked, but first picks the image colours under the stamp into `pickup` (one cell
// per stamp pixel); the first dab of a stroke only picks up and paints nothing. Without a buffer
// this is DrawStampMasked.
void DrawStampPickup(const DWORD* stamp, DWORD* image, const BYTE* mask, SIZE size, const RECT& rect, bool keepAlpha,
                     bool firstDab, PickupCell* pickup);

// Appends the dab positions of the segment p0..p1 at `spacing`, continuing from the distance
// already travelled since the last dab, and updates that distance for the next segment.
void PlaceDabsAlongSegment(const CFPoint& p0, const CFPoint& p1, float spacing, CFPointArray& positions,
                           float& carried);
