#pragma once

// The outline of one character: a shape set that the text engine fills from the contours of a
// glyph, one Bezier outline per contour, with the character's cell. The rasterizer keeps the raw
// contours (quadratic spline points marked), which a Figure Text takes over.

#include "geometry/ShapeSet.h"

struct GlyphFontSpec;
class CQuadMapper;

class CGlyphShape : public CShapeSet {
public:
    CGlyphShape() = default;
    ~CGlyphShape() override;

    // Nothing to rebuild: the glyph is built once from its character.
    int Rebuild() override { return 1; }
    // From the outline nodes and their controls alone, rounded, with no margin.
    RECT GetBounds() override;

    // Replaces contours and outlines by those of the character (a code point) in the font, and
    // reads its cell; turned asks for the outline turned by a quarter. Without a font the glyph
    // is empty with an empty cell. Returns 1.
    int BuildGlyph(UINT code, const GlyphFontSpec* font, int turned);
    // Every outline point, both controls and the raw contours through the mapper.
    void WarpThrough(CQuadMapper& mapper);
    bool HasOutlines() const { return GetOutlineCount() > 0; }

    // In the glyph's own coordinates, y down, baseline at 0: top -ascent, bottom descent, left
    // and right the character's horizontal extent. Moving the glyph leaves it alone.
    RECT cell{0, 0, 0, 0};
};
