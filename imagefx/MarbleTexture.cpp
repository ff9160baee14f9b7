/*
 * Draws marble veins over an image in place: each pixel is mapped to texture axes, turbulence is
 * taken there, and two sines of it give the amount handed to AddToColour. Params lists the values
 * that steer this.
 */
#include "imagefx/MarbleTexture.h"

#include "geometry/ArgbImage.h"
#include "imagefx/TextureNoise.h"
#include "imagefx/TexturePages.h"
#include "imagefx/TexturePixels.h"

void CMarbleTexture::Apply(CArgbImage& image)
{
    const int w = image.Width(), h = image.Height();
    if (!image.pixels || w <= 0 || h <= 0) return;
    // Brings the page values to working units: the defaults give s = 6.4, k = 1, limit = 1 and
    // factor = 0.08.
    const float s = scale * 0.2f, k = stretch * 0.1f, limit = turbulence * 0.1f, factor = turbulenceFactor * 0.01f;
    const CTextureAxes axes(direction, s, k * s);
    if (!axes.Usable()) return;
    DWORD* px = image.pixels;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j, ++px) {
            const float u = axes.U(static_cast<float>(j), static_cast<float>(i));
            const float v = axes.V(static_cast<float>(j), static_cast<float>(i));
            const float t = TurbulenceSum(u, v, limit) * factor;
            // The sum stays within -52 and 52. The second sine depends on the turbulence alone and
            // carries nearly all the contrast.
            const float value = std::sin(kTexturePi * (3.0f * t * factor + v)) + 51.0f * std::sin(40.0f * t);
            *px = AddToColour(*px, value);
        }
}

std::vector<CTextureParam> CMarbleTexture::Params()
{
    // The defaults repeat the member initialisers in the header; change both together.
    return {{&scale, 0, 100, 32.0f},
            {&stretch, 0, 100, 10.0f},
            {&direction, 0, 360, 0.0f},
            {&turbulence, 0, 100, 10.0f},
            {&turbulenceFactor, 0, 100, 8.0f}};
}

std::unique_ptr<CTextureSetupPage> CMarbleTexture::CreateSetupPage(CWnd* parent)
{
    return CreateTexturePage(TexturePage::Marble, *this, parent);
}
