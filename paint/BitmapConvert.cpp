/*
 * Carries ARGB pixels into GDI, as new bitmaps or straight onto a DC. LoadBitmapFile resolves and
 * reads a picture, blends it onto a background, adds the margin and hands the result to
 * CreateBitmapFromPixels. DrawArgbToDC makes no bitmap and passes the pixels directly.
 */
#include "paint/BitmapConvert.h"

#include "geometry/ArgbImage.h"
#include "geometry/StatusReport.h"
#include "media/ImageFile.h"
#include "media/ImagePaths.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"

#include <atomic>
#include <cstring>
#include <vector>

HBITMAP CreateBitmapFromPixels(const CArgbImage& image, HDC dc, int topDown, int premultiply)
{
    const int w = image.Width(), h = image.Height();
    if (w <= 0 || h <= 0 || !image.pixels) return nullptr;
    // A screen DC is borrowed when the caller gives none, and just that one is released below.
    const bool ownDC = dc == nullptr;
    if (ownDC) dc = GetDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biWidth = w;
    // A negative height makes the DIB top-down, so row 0 of bits is the top row.
    info.bmiHeader.biHeight = -h;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        auto* out = static_cast<DWORD*>(bits);
        for (int y = 0; y < h; ++y) {
            // A bottom-up source puts the image's first row at the bitmap's bottom.
            const DWORD* src = image.pixels + static_cast<std::size_t>(topDown ? y : h - 1 - y) * w;
            DWORD* dst = out + static_cast<std::size_t>(y) * w;
            if (!premultiply) {
                std::memcpy(dst, src, static_cast<std::size_t>(w) * 4);
                continue;
            }
            for (int x = 0; x < w; ++x) {
                const DWORD p = src[x], a = p >> 24;
                // The shift divides by 256, not 255: a channel of 255 with alpha 128 becomes 127,
                // and with alpha 255 it becomes 254.
                dst[x] = 0xFF000000u | ((((p >> 16) & 0xFF) * a >> 8) << 16) | ((((p >> 8) & 0xFF) * a >> 8) << 8) |
                         ((p & 0xFF) * a >> 8);
            }
        }
    }
    if (ownDC) ReleaseDC(nullptr, dc);
    return bitmap;
}

namespace {

// Non-premultiplied source-over of a pixel on the background colour.
DWORD OnBackground(DWORD p, DWORD bg)
{
    const int a = static_cast<int>(p >> 24), ba = static_cast<int>(bg >> 24);
    if (a == 0) return bg;
    if (a == 255 || ba == 0) return p;
    int outAlpha, w;
    if (ba == 255) {
        outAlpha = 255;
        w = a;
    } else {
        // Both pixels are partly transparent here. For a = ba = 128, outAlpha is 255 - 63 = 192
        // and w is 170, the source's share out of 256. With a at least 1, outAlpha is at least 3,
        // so the division cannot hit zero.
        outAlpha = 255 - (((255 - a) * (255 - ba)) >> 8);
        w = a * 256 / outAlpha;
    }
    DWORD out = static_cast<DWORD>(outAlpha) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int c = static_cast<int>((p >> shift) & 0xFF), b = static_cast<int>((bg >> shift) & 0xFF);
        out |= static_cast<DWORD>((b + ((w * (c - b)) >> 8)) & 0xFF) << shift;
    }
    return out;
}

}  // namespace

HBITMAP LoadBitmapFile(const std::string& path, DWORD background, int topDown, int margin)
{
    if (path.empty()) return nullptr;
    const std::string file = ResolveImagePath(path);
    // An empty or unresolved path returns without a report; failures to open or read are reported.
    if (file.empty()) return nullptr;
    CImageFile picture;
    int left = 0, top = 0, w = 0, h = 0;
    if (!picture.Open(file) || !picture.GetRect(left, top, w, h) || w < 1 || h < 1) {
        ReportFileErrorOnce(file, CouldNotReadText(file));
        return nullptr;
    }
    CArgbImage image;
    image.Create(RECT{0, 0, w, h});
    if (!picture.ReadPixels(image.pixels, w, h)) {
        ReportFileErrorOnce(file, file + " cound not load!");
        return nullptr;
    }
    // Blending comes before Expand, so the added margin does not take the background colour.
    for (std::size_t i = 0; i < image.PixelCount(); ++i) image.pixels[i] = OnBackground(image.pixels[i], background);
    if (margin > 0) image.Expand(margin, margin);
    return CreateBitmapFromPixels(image, nullptr, topDown, 0);
}

void DrawArgbToDC(const CArgbImage& image, HDC dc, const POINT& at)
{
    const int w = image.Width(), h = image.Height();
    if (w <= 0 || h <= 0 || !image.pixels || !dc) return;
    BITMAPINFO info{};
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    // Pixels are copied, not blended: alpha has no effect on what the DC shows.
    SetDIBitsToDevice(dc, at.x, at.y, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                      image.pixels, &info, DIB_RGB_COLORS);
}

COLORREF GetButtonFaceColor()
{
    // Fixed at the first call, so a later change of the system colours is not picked up.
    static const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return face;
}
