#pragma once

// The per-pixel work of laying a decoration (face, edge, shadow, frame, brush) under or over an
// object's image: a relief map from a height mask and a light direction, two ways of shading a
// fill with it, composition of a masked image under another, and multiplying alpha or mask bytes
// by a stretched mask, or lightening and darkening by a grey mask. Images and masks of one call
// have the same size unless stated.

#include "platform/WinTypes.h"

#include <functional>
#include <memory>

class CArgbImage;
class CMaskImage;
class CPolygonRasterizer;
class CSegmentGrid;
class CVector3f;
class CLight;

// The relief part of a decoration's surface style.
struct ReliefSettings {
    int enable = 0;
    int depth = 0;     // pixels; negative gives an all-0 relief
    int angle = 0;     // light angle in degrees
    int blur = 0;      // Gaussian radius of the heights
    int absolute = 0;  // |H - H2| instead of the signed slope
};

// A relief map of the height mask's size: 127 is flat, above faces the light, below faces away,
// 255 marks pixels outside `processRect` (or outside the mask) and counts as flat. Rectangles are
// in one coordinate space; the height mask covers `heightRect`. Null when the relief is off or
// has no depth.
std::unique_ptr<CMaskImage> BuildReliefMap(const ReliefSettings& settings, const CMaskImage* mask,
                                           const CMaskImage& heights, const RECT& heightRect, const RECT& processRect);

// The fill lit by the relief in the colour (a COLORREF), masked, then put under the destination.
void ShadeWithRelief(const CArgbImage& fill, const CMaskImage& mask, const CMaskImage& relief, COLORREF colour,
                     CArgbImage& dest);
// The fill brightened by the relief in the colour, masked, then put under the destination.
void AddReliefLight(const CArgbImage& fill, const CMaskImage& mask, const CMaskImage& relief, COLORREF colour,
                    CArgbImage& dest);
// The image masked, then put under the destination.
void CompositeUnderWithMask(const CMaskImage& mask, const CArgbImage& image, CArgbImage& dest);

// The pipe part of a decoration: how far from the outline the rounded profile reaches, and the
// decoration's lighting, which turns a pixel colour into its lit colour at a surface point (pixel
// position relative to the image centre, height z x radius) with the given unit normal.
struct PipeSettings {
    float radius = 1.0f;
    std::function<DWORD(DWORD colour, const CVector3f& normal, const CVector3f& point)> light;
};

// One pixel lit by one light at a surface point with a unit normal, seen from (0, 0, -1000): the
// diffuse term scales blue, green and red, the specular term (80 s^15) is added; alpha is kept.
DWORD ShadePixel(const CVector3f& point, const CVector3f& normal, const CLight& light, DWORD pixel);

// Lights the work image as a rounded pipe running along the outline: each pixel under the mask
// finds its distance D to the nearest segment listed for it in the grid (grid cells match image
// pixels; segments are those of `outlines`, whose segment tables must be built), limited to the
// radius, and takes the height sqrt(1 - (D / R)^2). The lit pixel is masked and put under dest.
void ShadePipe(const PipeSettings& settings, const CPolygonRasterizer& outlines, const CSegmentGrid& grid,
               const CMaskImage& mask, const CArgbImage& work, CArgbImage& dest);

// Each alpha (or byte) becomes m x value >> 8 with m from the source mask stretched over the
// target by nearest neighbour; `scaled` instead brings the source to the target's size with the
// spline resampler (always with `resample`, or when the source is smaller) or cuts its centred part.
void MultiplyAlphaByMask(CArgbImage& image, const CMaskImage& mask, bool scaled, bool resample);
void MultiplyMaskByMask(CMaskImage& target, const CMaskImage& mask, bool scaled, bool resample);
// Lightens each colour channel where the stretched grey mask is above 128 and darkens it below.
void LightenDarkenByMask(CArgbImage& image, const CMaskImage& grey);

// The composition under of the kernels: S goes underneath E.
DWORD CompositeUnder(DWORD s, DWORD e);
