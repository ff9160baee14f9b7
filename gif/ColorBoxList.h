#pragma once

// Median-cut colour reduction: the picture's colours are split into at most the maximum number
// of boxes, largest volume first, and each box gives one palette entry. A picture with few
// enough colours keeps them exactly, in the order they first occur.
//
// Pixels are 32-bit values 0xAARRGGBB, row 0 at the top; palettes are packed colours
// B | G << 8 | R << 16.

#include "gif/ColorBox.h"

#include <memory>
#include <vector>

class CColorBoxList {
public:
    explicit CColorBoxList(int maxColors);
    virtual ~CColorBoxList();
    CColorBoxList(const CColorBoxList&) = delete;
    CColorBoxList& operator=(const CColorBoxList&) = delete;

    // Runs the median cut; returns the number of boxes, or the number of distinct colours when
    // the picture has few enough of them.
    int Build(const DWORD* pixels, LONG width, LONG height);
    // Writes the palette into out (room for 256 entries) and returns its number of entries.
    int GetPalette(DWORD* out) const;

    int GetCount() const { return static_cast<int>(m_boxes.size()); }
    const CColorBox* GetBox(int i) const { return m_boxes[static_cast<std::size_t>(i)]; }

private:
    void Insert(CColorBox* box);
    void Split(CColorBox* box);
    int ExactColors(DWORD* out) const;
    void Clear();

    std::vector<CColorBox*> m_boxes;  // ascending volume; owned
    int m_maxColors;
    const DWORD* m_pixels = nullptr;
};
