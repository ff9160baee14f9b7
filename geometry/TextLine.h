#pragma once

// One line of laid-out text: its glyphs in order, owned.

#include "geometry/GlyphShape.h"

#include <memory>
#include <vector>

class CTextLine {
public:
    std::vector<std::unique_ptr<CGlyphShape>> glyphs;

    int GetCount() const { return static_cast<int>(glyphs.size()); }
    CGlyphShape& GetAt(int i) { return *glyphs[static_cast<std::size_t>(i)]; }
    // The sum of the cell widths with spacing between neighbouring cells.
    int GetWidth(int spacing) const;
    // The largest |top| and |bottom| of the cells.
    void GetExtents(int& maxTop, int& maxBottom) const;
    void Translate(float dx, float dy);
    // Moves the glyphs horizontally so the cells follow each other with spacing between them,
    // placed by alignment (0 left, 1 centre, 2 right, 3 both edges) in a line maxWidth wide.
    void Align(int alignment, int spacing, int maxWidth);
};
