#pragma once

// Pixel work that ties a painter image to a selection mask. Images and masks are placed by their
// own rectangles and origins in one coordinate space; each routine works on the overlap only.

#include "geometry/ArgbImage.h"
#include "geometry/FloatToInt.h"
#include "geometry/MaskImage.h"
#include "platform/WinTypes.h"

#include <memory>

// A new image over r clipped to the image, holding the image's pixels there.
std::unique_ptr<CArgbImage> CopyImageRect(const RECT& r, const CArgbImage& image);
// A new image over the overlap of image and mask: alpha scaled by the mask byte (m x a >> 8),
// pixels under a 0 byte cleared. Null when they do not overlap.
std::unique_ptr<CArgbImage> ExtractMaskedPixels(const CArgbImage& image, const CMaskImage& mask);
// Over the overlap: byte 255 clears the pixel, another nonzero byte m scales alpha by 255 - m.
void EraseMaskedPixels(CArgbImage& image, const CMaskImage& mask);
// Copies the source bytes into the target where the two overlap.
void CopyMaskOverlap(CMaskImage& target, const CMaskImage& source);
// Over result's rectangle (inside the image): each pixel under a nonzero mask byte m becomes the
// colour interpolation of the image pixel toward the result pixel at m / 255.
void BlendByMask(CArgbImage& image, const CArgbImage& result, const CMaskImage& mask);

// One pixel of the floating layer: layer pixel s under mask byte m laid over backdrop pixel d.
DWORD ComposeLayerPixel(DWORD s, DWORD d, int m);
// image = backdrop, then the layer laid over it through its mask (same placement as the layer).
void ComposeLayerImages(CArgbImage& image, const CArgbImage& backdrop, const CArgbImage& layer,
                        const CMaskImage& layerMask);

// The overlap of two rectangles; false when it is empty.
bool IntersectRects(const RECT& a, const RECT& b, RECT& out);
RECT MaskRect(const CMaskImage& mask);
// Moves r by (dx, dy); a record's rectangle and the painter's position are only bounded by
// LONG's range, so the edges saturate there instead of wrapping.
inline void ShiftRect(RECT& r, LONG dx, LONG dy)
{
    r.left = SaturatingAdd(r.left, dx);
    r.right = SaturatingAdd(r.right, dx);
    r.top = SaturatingAdd(r.top, dy);
    r.bottom = SaturatingAdd(r.bottom, dy);
}
