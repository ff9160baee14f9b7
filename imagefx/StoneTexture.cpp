/*
 * Adds shaped noise to the colour of each pixel. Apply turns the sliders into factors, maps pixel
 * positions onto the rotated and scaled texture axes, samples the noise there and passes it
 * through gain and then bias before scaling it by the amount.
 */
#include "imagefx/StoneTexture.h"

#include "geometry/ArgbImage.h"
#include "imagefx/TextureNoise.h"
#include "imagefx/TexturePages.h"
#include "imagefx/TexturePixels.h"

void CStoneTexture::Apply(CArgbImage& image)
{
    const int w = image.Width(), h = image.Height();
    if (!image.pixels || w <= 0 || h <= 0) return;
    // Stretch 10 gives k = 1, so both axes get the same scale.
    const float s = scale * 0.1f, k = stretch * 0.1f, limit = turbulence * 0.1f;
    const float g = gain * 0.01f, b = bias * 0.01f;
    const CTextureAxes axes(direction, s, k * s);
    if (!axes.Usable()) return;
    // A turbulence of exactly 10 (one octave) keeps the noise's sign; any other sums octaves.
    const bool signedNoise = limit == 1.0f;
    DWORD* px = image.pixels;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j, ++px) {
            const float u = axes.U(static_cast<float>(j), static_cast<float>(i));
            const float v = axes.V(static_cast<float>(j), static_cast<float>(i));
            const float n = signedNoise ? GradientNoise2(u, v) : TurbulenceSum(u, v, limit);
            *px = AddToColour(*px, amount * BiasCurve(GainCurve(n * 0.5f + 0.5f, g), b));
        }
}

std::vector<CTextureParam> CStoneTexture::Params()
{
    // The pointers refer to this object's members, so the list must not outlive it.
    return {{&scale, 0, 100, 32.0f},
            {&stretch, 0, 100, 10.0f},
            {&direction, 0, 360, 0.0f},
            {&turbulence, 0, 100, 10.0f},
            {&bias, 0, 100, 50.0f},
            {&gain, 0, 100, 50.0f},
            {&amount, 0, 100, 80.0f}};
}

std::unique_ptr<CTextureSetupPage> CStoneTexture::CreateSetupPage(CWnd* parent)
{
    return CreateTexturePage(TexturePage::Stone, *this, parent);
}
