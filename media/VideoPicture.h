#pragma once

// Movie frames laid into texture-sized pictures: texture width x texture height words
// 0xAARRGGBB (B, G, R, A in memory), top row first, the video centred at column (T.w - w) / 2
// and row (T.h - h) / 2. The converters write only the video's rectangle, so a picture that
// started zeroed keeps zeros around it. With a mask (w x h bytes, top row first) a pixel's alpha
// comes from the mask.

#include "platform/WinTypes.h"

#include <vector>

class CMaskImage;

// Each side: the smallest power of two strictly above it (256 gives 512).
SIZE VideoTextureSize(int width, int height);
// A zeroed picture for a video of width x height.
std::vector<DWORD> MakeVideoPicture(int width, int height);

// 8-bit indices, rows bottom row first with `stride` bytes a row; transIndex (-1 for none) gives 0.
SIZE ConvertIndexedFrame(const BYTE* indices, int width, int height, int stride, const DWORD* colours,
                         int transIndex, const CMaskImage* mask, DWORD* picture);
// 24-bit B, G, R rows, bottom row first, `stride` bytes a row; alpha 255 or the mask.
SIZE ConvertBgrFrame(const BYTE* rows, int width, int height, int stride, const CMaskImage* mask, DWORD* picture);
// 32-bit rows, top row first; with a mask alpha = source alpha x mask / 256.
SIZE ConvertArgbFrame(const DWORD* pixels, int width, int height, const CMaskImage* mask, DWORD* picture);
