#pragma once

// "Scaratch": light anti-aliased strokes drawn with OpenGL and added to the image. The strokes
// are seeded from the clock's seconds, so they change from one second to the next.

#include "imagefx/TexturePixels.h"

#include <cstdint>

class CScratchTexture : public CFloatParamTexture<CScratchTexture> {
public:
    // The parameters in stream order, with their pages' ranges and their defaults.
    std::vector<CTextureParam> Params();
    // On the UI thread the strokes are drawn in the renderer's off-screen target; on any other
    // thread in a temporary context of that thread.
    void Apply(CArgbImage& image) override;
    std::unique_ptr<CTextureSetupPage> CreateSetupPage(CWnd* parent) override;

    float density = 15.0f;
    float strength = 15.0f;
    float direction = 0.0f;
    float angleVariation = 10.0f;
    float length = 25.0f;
    float penWidth = 5.0f;

private:
    // Draws the strokes into the current context, reads them back and adds them to the image.
    void DrawInto(CArgbImage& image, std::uint32_t seed) const;
};
