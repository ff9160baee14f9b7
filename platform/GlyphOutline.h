#pragma once

// Glyph outlines and font metrics, shaped like the Windows calls the text code makes:
// GetGlyphOutlineA with GGO_NATIVE (TrueType polygons and curves in 16.16 fixed point, y up),
// GetTextMetricsA and GetCharABCWidthsFloatA. Fonts are found through fontconfig and read with
// FreeType. A font is given by a small description (face, height, average width, weight, italic)
// that the device-context font object carries; characters are Unicode code points. In a face that
// only has a symbol character map, code c < 256 is looked up as U+F000 + c.

#include "platform/WinTypes.h"

#include <string>

// What a selected font is made of, as far as glyphs and metrics go. A negative height is the
// em size in pixels, a positive one the cell height (ascent + descent), as for a LOGFONT.
struct GlyphFontSpec {
    std::string faceName = "DejaVu Sans";
    int height = -16;
    // 100 .. 900, 700 bold. A family without a face of that weight or the asked italic gets its
    // regular outline emboldened or slanted, as the system's font engine does.
    int weight = 400;
    BOOL italic = FALSE;
    // The average character width; 0 keeps the font's own proportions. Otherwise glyphs are
    // stretched horizontally by width / (character height / 2), so width = height / 2 is the
    // font as designed.
    int width = 0;
};

struct FIXED {
    WORD fract = 0;
    short value = 0;
};

struct POINTFX {
    FIXED x;
    FIXED y;
};

struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};

struct GLYPHMETRICS {
    UINT gmBlackBoxX = 0;
    UINT gmBlackBoxY = 0;
    POINT gmptGlyphOrigin;
    short gmCellIncX = 0;
    short gmCellIncY = 0;
};

struct TEXTMETRICA {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    BYTE tmItalic = 0;
};

struct ABCFLOAT {
    float abcfA = 0;
    float abcfB = 0;
    float abcfC = 0;
};

constexpr UINT GGO_NATIVE = 2;
constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;
constexpr DWORD TT_POLYGON_TYPE = 24;
constexpr WORD TT_PRIM_LINE = 1;
constexpr WORD TT_PRIM_QSPLINE = 2;

// The records of a GGO_NATIVE buffer: a polygon header {DWORD cb; DWORD dwType; POINTFX start}
// followed by curves {WORD wType; WORD cpfx; POINTFX apfx[cpfx]} until cb bytes are used.
constexpr DWORD kPolygonHeaderSize = 16;

// With GGO_NATIVE: the size the outline needs (buffer null or size 0), or the bytes written.
// 0 for a glyph without contours (a space); GDI_ERROR for a character the font lacks, another
// format, a buffer too small, or a font that cannot be found. Lines become polyline records,
// conic arcs quadratic-spline records, cubic arcs (CFF fonts) quadratic records within 1/64
// pixel. A contour that ends with a straight line back to its start leaves that line out, as
// the system's outlines do. The outline is transformed by mat (identity when null).
DWORD GetGlyphOutlineA(const GlyphFontSpec& font, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize,
                       void* buffer, const MAT2* mat);
BOOL GetTextMetricsA(const GlyphFontSpec& font, TEXTMETRICA* metrics);
// A = left bearing, B = ink width, C = advance - A - B, for first .. last.
BOOL GetCharABCWidthsFloatA(const GlyphFontSpec& font, UINT first, UINT last, ABCFLOAT* widths);

// The same calls on a device context: the font selected into it is the one asked.
class CDC;
struct LOGFONT;
GlyphFontSpec GlyphFontFromLogFont(const LOGFONT& logFont);
DWORD GetGlyphOutlineA(CDC* dc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                       const MAT2* mat);
BOOL GetTextMetricsA(CDC* dc, TEXTMETRICA* metrics);
BOOL GetCharABCWidthsFloatA(CDC* dc, UINT first, UINT last, ABCFLOAT* widths);
