/*
 * Decodes the first frame of a GIF file and copies it into a new 32-bit DIB section; a failure on
 * the way gives null.
 */
#include "gif/LoadImageAsBitmap.h"

#include "gif/GifImage.h"
#include "gif/ImageFileStream.h"
#include "platform/Bitmap.h"

#include <cstdio>

HBITMAP LoadImageAsBitmap(std::string path)
{
    CGifImage image;
    {
        // The stream lives only in this block, so the file is closed before the bitmap is made.
        CImageFileStream stream(path, "rb");
        if (!stream.IsOpen() || !image.DecodeFirst(&stream)) return nullptr;
    }
    const LONG w = image.GetWidth(), h = image.GetHeight();
    if (!image.IsValid() || w <= 0 || h <= 0) return nullptr;

    // A screen bitmap has no alpha: every pixel is opaque, rows top-down.
    BITMAPINFO info{};
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    auto* px = static_cast<DWORD*>(bits);
    // The image counts rows from the bottom, the bitmap from the top: with h = 3, bitmap row 0
    // takes image row 2.
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
            px[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | (image.GetPixelColor(x, h - 1 - y) & 0x00FFFFFFu);
    return bitmap;
}
