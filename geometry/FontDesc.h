#pragma once

// The font of a text style: face, nominal character width and height in model units, italic and
// bold. It makes the font that glyph outlines are read through.

#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CArchive;
class CFont;
struct GlyphFontSpec;

class CFontDesc {
public:
    std::string face = "Arial";  // empty: the first TrueType family installed
    std::int32_t width = 144;
    std::int32_t height = 144;
    std::int32_t italic = 0;
    std::int32_t bold = 0;

    // A new font owned by the caller: character height -(int)(h + 0.5) and average width
    // (int)((w + 1) x 0.5), both from values raised to at least 4, weight 900 bold or 500.
    // Null only when no font is installed at all.
    std::unique_ptr<CFont> CreateFont() const;
    // The glyph reader's description of that font.
    static GlyphFontSpec SpecOf(const CFont& font);

    void Write(CArchive& ar) const;
    void Read(CArchive& ar);
};

bool operator==(const CFontDesc& a, const CFontDesc& b);
