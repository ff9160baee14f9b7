#pragma once

// Making a paletted image from a 32-bit picture: the picture is mapped onto the palette by
// serpentine Floyd-Steinberg error diffusion of adjustable strength (1.0 full, 0 none).

#include "gif/DibImage.h"

#include <memory>

// A new image of the given bits (1, 4 or 8) with the first colorCount palette entries and that
// colour-count limit. The pixels are only read: the error is spread over working rows.
// The nearest entries are looked up with search when given (one that the caller keeps with a
// palette it reduces to again), else with one that the calling thread keeps. stride: the pixels
// from one row to the next, for a picture that is part of a wider one (0: width).
std::unique_ptr<CDibImage> CreatePalettedImage(const DWORD* pixels, LONG width, LONG height, int bits,
                                               int colorCount, const DWORD* palette, float strength,
                                               CNearestColor* search = nullptr, LONG stride = 0);

void FloydSteinbergDither(CDibImage& image, const DWORD* pixels, LONG width, LONG height, float strength,
                          CNearestColor* search = nullptr, LONG stride = 0);

// Frees the working memory that the dithering keeps on the calling thread between pictures.
void ReleaseDitherScratch();
