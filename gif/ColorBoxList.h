#pragma once

// Median-cut colour reduction: the picture's colours are split into at most the maximum number
// of boxes, largest volume first, and each box gives one palette entry, the mean of its pixels.
// A picture with few enough colours keeps them exactly, in the order they first occur.
//
// The cut works on the picture's distinct colours with their pixel counts, never on the pixels
// themselves: every box statistic (ranges, volume, mean) depends only on which colours a box
// holds and how often, so the result is that of cutting the pixels, at a fraction of the work.
//
// Pixels are 32-bit values 0xAARRGGBB, row 0 at the top (alpha is ignored); palettes are packed
// colours B | G << 8 | R << 16.

#include "gif/ColorBox.h"

#include <cstddef>
#include <vector>

// A run of pixels of a picture made of several; null pixels stand for count zero pixels.
struct PixelSpan {
    const DWORD* pixels = nullptr;
    std::size_t count = 0;
};

// The distinct colours of pixels with their counts, ascending, into out (replaced). scratch is
// working memory that a caller may keep between calls to spare the allocation; it stays at half a
// megabyte whatever the number of pixels.
void CountColors(const DWORD* pixels, std::size_t n, std::vector<ColorCount>& out, std::vector<DWORD>& scratch);
// The same for the pixels of spans, in their order (null pixels count as colour 0).
void CountColors(const std::vector<PixelSpan>& spans, std::vector<ColorCount>& out, std::vector<DWORD>& scratch);

class CColorBoxList {
public:
    explicit CColorBoxList(int maxColors);
    virtual ~CColorBoxList();
    CColorBoxList(const CColorBoxList&) = delete;
    CColorBoxList& operator=(const CColorBoxList&) = delete;

    // Runs the median cut; returns the number of boxes, or the number of distinct colours when
    // the picture has few enough of them. The pixels must stay until GetPalette.
    int Build(const DWORD* pixels, LONG width, LONG height);
    // The same for a picture made of spans in their order whose colours the caller counted
    // (as CountColors gives them, or merged from several such lists); the spans' pixels must
    // stay until GetPalette.
    int Build(std::vector<ColorCount> colors, std::vector<PixelSpan> spans);
    // Writes the palette into out (room for 256 entries) and returns its number of entries.
    int GetPalette(DWORD* out) const;

    // Hands the colour table back, for a caller that reuses its memory; the list is empty then.
    std::vector<ColorCount> TakeColors();

    int GetCount() const { return static_cast<int>(m_boxes.size()); }
    const CColorBox* GetBox(int i) const { return &m_boxes[static_cast<std::size_t>(i)]; }

private:
    int Cut();
    void Insert(const CColorBox& box);
    void Split(CColorBox box);
    int ExactColors(DWORD* out) const;

    std::vector<CColorBox> m_boxes;  // ascending volume
    std::vector<ColorCount> m_colors;
    std::vector<PixelSpan> m_spans;
    int m_maxColors;
};
