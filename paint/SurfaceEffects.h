#pragma once

// Pixel routines that give flat colour areas relief or a colour treatment: colour adjustment in
// HSV space, easing curves, a chamfer distance transform measuring how deep each pixel lies in a
// mask, a point shader with up to three lights, and on top of them the bevel, emboss and
// contour-gradient renderers. Free functions over plain buffers; no state between calls.
//
// In every renderer the images and masks have one size; images are indexed width x height with
// the width as row stride.

#include "geometry/Vector3f.h"
#include "platform/WinTypes.h"

#include <vector>

class CArgbImage;
class CGradient;
class CGradientStyle;
class CLightingStyle;
class CMaskImage;

// The adjustment words of an image fill, in their stored order: four percentages -100..100
// (0 leaves the property alone), then flip, mirror and the fill's tiling layout.
struct ImageAdjust {
    float brightness = 0.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    float contrast = 0.0f;
    int flip = 0;
    int mirror = 0;
    int fillStyle = 0;
};

struct PixelSourceView {
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels
    const DWORD* pixels = nullptr;
};

struct PixelDestView {
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels
    RECT clip{};
    DWORD* pixels = nullptr;
};

// Hue in degrees (-1 for grey), saturation and value in 0..1.
void PixelToHsv(DWORD pixel, double& hue, double& saturation, double& value);
// Copies the clip region from source to destination, then adjusts it there by the four factors
// {brightness, hue, saturation, contrast}, each -1..1. 1 when it adjusted; 0 when a view or the
// factors are missing (nothing written) or when no factor is set (the copy only).
int AdjustHsvImage(const PixelSourceView* source, const PixelDestView* dest, const float* factors);
// Flip, mirror and the four adjustments (percent) applied to the pixels in place.
void ApplyImageAdjust(DWORD* pixels, SIZE size, const ImageAdjust& adjust);

float SmoothStep(float a, float b, float x);
float EaseCircleOut(float x);
float EaseCircleIn(float x);
// The easing of a height t by curve 0 "Liner", 1 "Circle Up", 2 "Circle Down", 3 "Smooth";
// any other value is "Liner".
float SurfaceCurve(int curve, float t);

// The costs of an orthogonal step, a diagonal step and a knight's move of the chamfer transform.
extern const float kChamferUnit;
extern const float kChamferDiagonal;
extern const float kChamferKnight;

// field[i] = 41 x bytes[i] / divisor.
void MaskToDistanceSeeds(const BYTE* bytes, float* field, int width, int height, int divisor);
// In place, every cell above 0 becomes the cheapest neighbour plus its step cost, in two passes
// (rows with a nonzero flag, columns with 0). Returns the largest value computed.
float ChamferDistanceTransform(float* field, int width, int height, int rowOrder);
// Every cell off the outer ring becomes the mean of its 3 x 3 block.
void BoxBlur3x3(float* field, SIZE size);
// Clears the buffer, then places the mask's rows at (dx, dy) in it.
void PadByteMask(const BYTE* mask, BYTE* buffer, int dx, int dy, SIZE maskSize, SIZE bufferSize);

struct ShadeLight {
    CVector3f position;
    float red = 0.5f;
    float green = 0.5f;
    float blue = 0.5f;
    float intensity = 1.0f;
};

// Diffuse and specular light of a surface point; 0x00RRGGBB (alpha 0).
DWORD ShadePoint(DWORD base, const float specular[3], float exponent, const CVector3f& point, const CVector3f& normal,
                 const ShadeLight* lights, int count, const CVector3f& eye);

// The lighting surface style as the bevel and emboss renderers read it: positions of the eye and
// the lights are fractions of the padded width and height in x and y, absolute in z.
struct SurfaceLight {
    int enabled = 0;
    int type = 0;
    CVector3f position;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
};

struct SurfaceLighting {
    int kind = 2;  // 2, 3 (inverted heights) or 4
    int curve = 0;
    float width = 50.0f;  // percent 1..99; 100 or more counts as 99
    float depth = 100.0f;  // 1..200
    CVector3f eye;
    float exponent = 10.0f;
    DWORD specular = 0xffffffff;
    SurfaceLight lights[3];
};

// The four blurred copies of a mask that the bevel heights start from. They depend on the mask
// alone, so a caller that renders one mask again with another style (a preview following the
// user's settings) keeps them here, and only a different mask blurs again.
struct BevelBlurCache {
    int width = 0;
    int height = 0;
    std::vector<BYTE> mask;  // the mask the levels were made from
    std::vector<BYTE> levels[4];
};

void RenderBevelStyle(const SurfaceLighting& style, CArgbImage& colour, const CMaskImage& coverage, CArgbImage& dest);
void RenderEmbossStyle(const SurfaceLighting& style, CArgbImage& colour, const CMaskImage& coverage,
                       const CMaskImage& height, CArgbImage& dest);
// `blurs`, when given, keeps the height mask's blurred copies from call to call.
void RenderLuminanceBevel(const SurfaceLighting& style, const CArgbImage& colour, const CMaskImage& height,
                          CArgbImage& output, BevelBlurCache* blurs = nullptr);

// The contour gradients: the ramp of `gradient` laid by depth inside the coverage mask, eased by
// `curve` (the contour shape 0..3 of the gradient kinds 3..6).
void RenderContourGradient(const CGradient& gradient, int curve, CArgbImage& target, const CMaskImage& coverage);
void RenderContourGradientStyle(const CGradient& gradient, int curve, CArgbImage& colour, const CMaskImage& coverage,
                                CArgbImage& dest);
// As RenderContourGradient with the depth read from a height mask; an all-zero height mask gives
// every covered pixel height 0.
void RenderHeightGradient(const CGradient& gradient, int curve, CArgbImage& target, const CMaskImage& coverage,
                          const CMaskImage& height);

// The same renderers reading a decoration's lighting or gradient surface style.
SurfaceLighting LightingFromStyle(const CLightingStyle& style);
void RenderBevelStyle(const CLightingStyle& style, CArgbImage& colour, const CMaskImage& coverage, CArgbImage& dest);
void RenderEmbossStyle(const CLightingStyle& style, CArgbImage& colour, const CMaskImage& coverage,
                       const CMaskImage& height, CArgbImage& dest);
void RenderLuminanceBevel(const CLightingStyle& style, const CArgbImage& colour, const CMaskImage& height,
                          CArgbImage& output, BevelBlurCache* blurs = nullptr);
void RenderContourGradientStyle(const CGradientStyle& style, CArgbImage& colour, const CMaskImage& coverage,
                                CArgbImage& dest);
void RenderContourGradient(const CGradientStyle& style, CArgbImage& target, const CMaskImage& coverage);
void RenderHeightGradient(const CGradientStyle& style, CArgbImage& target, const CMaskImage& coverage,
                          const CMaskImage& height);
