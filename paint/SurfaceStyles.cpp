// The surface-effect renderers as the decorations call them, with their styles.

#include "paint/SurfaceEffects.h"

#include "model/GradientStyle.h"
#include "model/LightingStyle.h"

// Every member of SurfaceLighting is assigned here, so none of the struct's defaults survives; a
// member added to it needs a line here as well. Three names change on the way: profile becomes
// curve, height becomes depth and focus becomes exponent. Values are copied as they are, with no
// range check.
SurfaceLighting LightingFromStyle(const CLightingStyle& style)
{
    SurfaceLighting out;
    out.kind = style.kind;
    out.curve = style.profile;
    out.width = style.width;
    out.depth = style.height;
    out.eye = style.eye;
    out.exponent = style.focus;
    out.specular = style.specular;
    // The count matches the size of SurfaceLighting::lights; lights that are not enabled are
    // copied too.
    for (int i = 0; i < 3; ++i) {
        const CLight& l = style.lights[i];
        out.lights[i].enabled = l.enabled;
        out.lights[i].type = l.type;
        out.lights[i].position = l.position;
        out.lights[i].red = l.red;
        out.lights[i].green = l.green;
        out.lights[i].blue = l.blue;
    }
    return out;
}

void RenderBevelStyle(const CLightingStyle& style, CArgbImage& colour, const CMaskImage& coverage, CArgbImage& dest)
{
    // The converted temporary selects the SurfaceLighting overload; passing `style` itself would
    // call this function again without end.
    RenderBevelStyle(LightingFromStyle(style), colour, coverage, dest);
}

void RenderEmbossStyle(const CLightingStyle& style, CArgbImage& colour, const CMaskImage& coverage,
                       const CMaskImage& height, CArgbImage& dest)
{
    RenderEmbossStyle(LightingFromStyle(style), colour, coverage, height, dest);
}

void RenderLuminanceBevel(const CLightingStyle& style, const CArgbImage& colour, const CMaskImage& height,
                          CArgbImage& output, BevelBlurCache* blurs)
{
    // The cache may be kept while the style changes between calls, because its levels depend on
    // the mask alone.
    RenderLuminanceBevel(LightingFromStyle(style), colour, height, output, blurs);
}

void RenderContourGradientStyle(const CGradientStyle& style, CArgbImage& colour, const CMaskImage& coverage,
                                CArgbImage& dest)
{
    // The style's profile is passed as the easing curve of its ramp.
    RenderContourGradientStyle(style.ramp, style.profile, colour, coverage, dest);
}

void RenderContourGradient(const CGradientStyle& style, CArgbImage& target, const CMaskImage& coverage)
{
    RenderContourGradient(style.ramp, style.profile, target, coverage);
}

void RenderHeightGradient(const CGradientStyle& style, CArgbImage& target, const CMaskImage& coverage,
                          const CMaskImage& height)
{
    RenderHeightGradient(style.ramp, style.profile, target, coverage, height);
}
