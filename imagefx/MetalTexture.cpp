/*
 * Turns an image into brushed metal in place, row by row: a brightness curve across the width and
 * one random offset per pixel are added, then a wrapping horizontal average smears the offsets
 * into streaks. The offsets are one sequence drawn in row order, so an extra or skipped draw
 * changes the grain of the pixels after it.
 */
#include "imagefx/MetalTexture.h"

#include "geometry/ArgbImage.h"
#include "imagefx/TexturePages.h"
#include "imagefx/TexturePixels.h"
#include "platform/RandomGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Each pixel of the row becomes the integer average of the 2r + 1 pixels around it, the row
// wrapping around at its ends; alpha stays.
void BlurRow(DWORD* row, std::vector<DWORD>& copy, int width, int r)
{
    // The window reads pixels behind x and wraps past the ends, where row already holds averages,
    // so the sums must come from this copy.
    copy.assign(row, row + width);
    int red = 0, green = 0, blue = 0;
    auto add = [&](DWORD p, int sign) {
        red += sign * static_cast<int>((p >> 16) & 0xFF);
        green += sign * static_cast<int>((p >> 8) & 0xFF);
        blue += sign * static_cast<int>(p & 0xFF);
    };
    // Window for x = 0; the loop below then slides it by one pixel in and one out, whatever r is.
    // With width 3 and r 2 it holds pixels 1, 2, 0, 1, 2, so a narrow row counts pixels repeatedly
    // and still divides by 5.
    for (int k = -r; k <= r; ++k) add(copy[static_cast<std::size_t>(WrapIndex(k, width))], 1);
    const int count = 2 * r + 1;
    for (int x = 0; x < width; ++x) {
        row[x] = (row[x] & 0xFF000000u) | (static_cast<DWORD>(red / count) << 16) |
                 (static_cast<DWORD>(green / count) << 8) | static_cast<DWORD>(blue / count);
        add(copy[static_cast<std::size_t>(WrapIndex(x + r + 1, width))], 1);
        add(copy[static_cast<std::size_t>(WrapIndex(x - r, width))], -1);
    }
}

}  // namespace

void CMetalTexture::Apply(CArgbImage& image)
{
    const int w = image.Width(), h = image.Height();
    if (!image.pixels || w <= 0 || h <= 0) return;
    const int r = static_cast<int>(SaneTextureParam(radius, 0.0f, 100.0f, 10.0f));
    const float a = amount * 0.01f, s = shine * 0.01f;
    // A generator of this call, seeded alike every time: the grain is the same on every
    // rebuild and on any thread.
    CRandomGenerator generator(1);
    std::vector<float> sheen(static_cast<std::size_t>(w), 0.0f);
    // Half a sine wave, 0 at the left edge and highest mid-row: shine 10 peaks at 25.
    if (s != 0.0f)
        for (int x = 0; x < w; ++x)
            sheen[static_cast<std::size_t>(x)] =
                std::trunc(std::sin(static_cast<float>(x) / static_cast<float>(w) * kTexturePi) * s * 255.0f);
    std::vector<DWORD> copy;
    for (int y = 0; y < h; ++y) {
        DWORD* row = image.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            const float q = static_cast<float>(generator.Next()) / 32767.0f;
            // With amount 18, a draw of 0 gives -45.
            const float grain = std::trunc(255.0f * a * (2.0f * q - 1.0f));
            row[x] = AddToColour(row[x], sheen[static_cast<std::size_t>(x)] + grain);
        }
        if (r > 0) BlurRow(row, copy, w, r);
    }
}

std::vector<CTextureParam> CMetalTexture::Params()
{
    return {{&radius, 0, 100, 10.0f}, {&amount, 0, 100, 18.0f}, {&shine, 0, 100, 10.0f}};
}

std::unique_ptr<CTextureSetupPage> CMetalTexture::CreateSetupPage(CWnd* parent)
{
    return CreateTexturePage(TexturePage::Metal, *this, parent);
}
