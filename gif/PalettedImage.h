#pragma once

// Making a paletted image from a 32-bit picture: the picture is mapped onto the palette by
// serpentine Floyd-Steinberg error diffusion of adjustable strength (1.0 full, 0 none).

#include "gif/DibImage.h"

#include <memory>

// A new image of the given bits (1, 4 or 8) with the first colorCount palette entries and that
// colour-count limit. The spreading of the error changes pixels: pass a copy you no longer need.
std::unique_ptr<CDibImage> CreatePalettedImage(DWORD* pixels, LONG width, LONG height, int bits,
                                               int colorCount, const DWORD* palette, float strength);

void FloydSteinbergDither(CDibImage& image, DWORD* pixels, LONG width, LONG height, float strength);
