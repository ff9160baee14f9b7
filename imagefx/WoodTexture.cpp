/*
 * Adds a signed brightness pattern of noise-bent rings and fine fibres to an image in place,
 * leaving alpha alone. Apply scales the settings into working factors, maps each pixel onto the
 * turned axes and sums both parts there.
 */
#include "imagefx/WoodTexture.h"

#include "geometry/ArgbImage.h"
#include "imagefx/TextureNoise.h"
#include "imagefx/TexturePages.h"
#include "imagefx/TexturePixels.h"
#include "paint/SurfaceEffects.h"

void CWoodTexture::Apply(CArgbImage& image)
{
    const int w = image.Width(), h = image.Height();
    if (!image.pixels || w <= 0 || h <= 0) return;
    const float d = scale * 10.0f, e = stretch * d, r = rings * 0.1f, l = turbulence * 0.01f;
    const float g = gain * 0.02f, f = fibres * 0.01f, b = strength * 1.28f;
    const CTextureAxes axes(direction, d, e);
    // Since e is stretch times d, a stretch of 0 is enough to stop the texture.
    if (!axes.Usable()) return;
    DWORD* px = image.pixels;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j, ++px) {
            const float x = axes.U(static_cast<float>(j), static_cast<float>(i));
            const float y = axes.V(static_cast<float>(j), static_cast<float>(i));
            const float ring =
                r * ((l * GradientNoise2(x * 0.05f, y * 20.0f) * 0.15f + GradientNoise2(x, y)) * 0.5f + 0.5f) * 50.0f;
            // The fraction climbs from 0 to 1 within each ring. SmoothStep then fades it out
            // between g and 1, so the ring does not end in a hard drop; the default gain of 14
            // starts the fade at 0.28.
            const float frac = ring - std::trunc(ring);
            const float step = SmoothStep(g, 1.0f, frac);
            *px = AddToColour(*px, b * (f * GradientNoise2(d * x, y * 50.0f) + (1.0f - step) * frac));
        }
}

std::vector<CTextureParam> CWoodTexture::Params()
{
    // Records carry no names, so reordering or adding entries changes how stored ones are read.
    return {{&scale, 0, 100, 17.0f},
            {&stretch, 0, 100, 55.0f},
            {&direction, 0, 360, 90.0f},
            {&rings, 0, 100, 48.0f},
            {&turbulence, 0, 100, 60.0f},
            {&gain, 0, 50, 14.0f},
            {&fibres, 0, 100, 8.0f},
            {&strength, 0, 100, 50.0f}};
}

std::unique_ptr<CTextureSetupPage> CWoodTexture::CreateSetupPage(CWnd* parent)
{
    return CreateTexturePage(TexturePage::Wood, *this, parent);
}
