#pragma once

// The pixel steps of the painter filters. Each works in place on a block of width x height
// 32-bit pixels 0xAARRGGBB, rows top first, and (unless its comment says otherwise) changes the
// colour bytes only, keeping every pixel's alpha.

#include "gif/ColorBox.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

struct GaussianBlurParams {
    double radius = 0.0;
    int horizontal = 1;  // non-zero: blur along rows
    int vertical = 1;    // non-zero: blur along columns
};

// The standard deviation the blur uses for a radius: R = |r| + 1, s = R / sqrt(2 ln 255).
double GaussianSigmaForRadius(double radius);
// Fourth-order recursive (Deriche) Gaussian on premultiplied colour, one pass along the columns
// and one along the rows; the cost per pixel does not depend on the radius. Radius < 1 keeps the
// block as it is.
void GaussianBlur(DWORD* pixels, int width, int height, const GaussianBlurParams& params);

// Integer convolution of the colour bytes with a square n x n kernel; outside samples count as
// black, sum / divisor (truncating; no division when divisor is 0) + offset, clamped.
void ConvolveArgb(DWORD* pixels, int height, int width, const int* kernel, int n, int divisor, int offset);

// The grey level (30 R + 59 G + 11 B) / 100.
inline int GreyLevel(DWORD p)
{
    return (30 * static_cast<int>((p >> 16) & 0xFF) + 59 * static_cast<int>((p >> 8) & 0xFF) +
            11 * static_cast<int>(p & 0xFF)) / 100;
}

void MirrorPixels(DWORD* pixels, int width, int height);
void FlipPixels(DWORD* pixels, int width, int height);
void NegativePixels(DWORD* pixels, int width, int height);
// Grey level through a hue palette: level i has hue i x 360 / 255 at fixed saturation and
// lightness.
void PseudoColorPixels(DWORD* pixels, int width, int height);
// P(x - 1, y - 1) - P(x + 1, y + 1) + 127 per channel.
void EmbossPixels(DWORD* pixels, int width, int height);
// Grey level above degree: white, else black.
void ThresholdPixels(DWORD* pixels, int width, int height, int degree);
// 255 x (c / 255) ^ (100 / degree); degree 0 makes every colour byte 0.
void GammaPixels(DWORD* pixels, int width, int height, int degree);
void GrayPixels(DWORD* pixels, int width, int height);
// 8 P minus the eight neighbours per channel.
void EdgePixels(DWORD* pixels, int width, int height);
// Twice the pixel minus its 5 x 5 Gaussian.
void SharpenPixels(DWORD* pixels, int width, int height);
// Alpha becomes 255 - alpha; colours stay.
void ReverseAlphaPixels(DWORD* pixels, int width, int height);
// The distinct colours of a picture with their pixel counts, which the median cut starts from.
// They depend on the picture alone: a caller that quantises one picture again with another count
// (a preview following the user's value) keeps them here, and only a different picture is counted
// again.
struct QuantizeColorCache {
    std::vector<DWORD> pixels;  // the picture they were counted from
    std::vector<ColorCount> colors;
};
// Median cut to at most `colors` colours, mapped without dithering; `cache`, when given, keeps
// the picture's colour counts from call to call.
void ColorQuantizePixels(DWORD* pixels, int width, int height, int colors, QuantizeColorCache* cache = nullptr);
// Reads source, writes target (same size): a pencil sketch from the colour gradients. The last
// column and row repeat their neighbours; a block one pixel wide or high is copied.
void PencilPaintPixels(const DWORD* source, DWORD* target, int width, int height);

struct BrightnessContrast {
    int brightness = 0;  // -100..100
    int contrast = 0;    // -100..100
    bool operator==(const BrightnessContrast&) const = default;
};
// Contrast about 128 first, then brightness x 2 added.
void BrightnessContrastPixels(DWORD* pixels, int width, int height, const BrightnessContrast& bc);

// Four 256-entry tables (master, red, green, blue): each channel byte goes through its own
// table, then through the master. Table values are clamped to 0..255.
void CurveTablePixels(DWORD* pixels, int width, int height, const int* const tables[4]);
