/*
 * Checks glyph metrics and outlines against known font figures and against one another. Outline
 * fetches the native records of a DejaVu Sans glyph, and Parse turns them into polygons and curves
 * that the tests can compare. Other tests pass a font spec or a device context straight to the
 * metric calls. The helpers hold EXPECTs of their own, so a wrong size or a malformed record fails
 * the calling test too.
 */
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/GlyphOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// DejaVu Sans: 2048 units per em, Windows ascent 1901, descent 483; the space advances 651.
GlyphFontSpec DejaVu(int height = -64) { return {"DejaVu Sans", height, 400, FALSE}; }

// A GGO_NATIVE buffer unpacked. Each polygon is one contour, with its start point kept apart
// because the curves list only the points after it.
struct Native {
    struct Curve {
        WORD type;
        std::vector<std::pair<double, double>> points;
    };
    struct Polygon {
        std::pair<double, double> start;
        std::vector<Curve> curves;
    };
    std::vector<Polygon> polygons;
};

// Reads a 16.16 fixed-point number as one 32-bit integer: 0x00018000 is 98304, and 98304 / 65536
// gives 1.5. The memcpy avoids a misaligned read from the byte buffer.
double Fixed(const BYTE* p)
{
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v / 65536.0;
}

// Walks the buffer polygon by polygon. The size cb counts the header and its curves, so adding it
// leads to the next polygon. The checks on at and pos catch curves that overrun their polygon and
// bytes left over at the end. An empty buffer gives no polygons.
Native Parse(const std::vector<BYTE>& bytes)
{
    Native out;
    size_t pos = 0;
    while (pos + kPolygonHeaderSize <= bytes.size()) {
        DWORD cb, type;
        std::memcpy(&cb, &bytes[pos], 4);
        std::memcpy(&type, &bytes[pos + 4], 4);
        EXPECT_EQ(type, TT_POLYGON_TYPE);
        Native::Polygon poly;
        poly.start = {Fixed(&bytes[pos + 8]), Fixed(&bytes[pos + 12])};
        size_t at = pos + kPolygonHeaderSize;
        while (at < pos + cb) {
            WORD t, n;
            std::memcpy(&t, &bytes[at], 2);
            std::memcpy(&n, &bytes[at + 2], 2);
            Native::Curve c{t, {}};
            for (int i = 0; i < n; ++i) c.points.emplace_back(Fixed(&bytes[at + 4 + 8 * i]), Fixed(&bytes[at + 8 + 8 * i]));
            poly.curves.push_back(c);
            // Type and count take 4 bytes and each point 8, so a curve of three points is 4 + 24 =
            // 28 bytes long.
            at += 4 + 8 * n;
        }
        EXPECT_EQ(at, pos + cb);
        out.polygons.push_back(poly);
        pos += cb;
    }
    EXPECT_EQ(pos, bytes.size());
    return out;
}

// A null buffer asks for the size, then the second call must fill exactly that many bytes. A glyph
// without contours and an error both give an empty vector.
std::vector<BYTE> Outline(UINT ch, GLYPHMETRICS* gm, const MAT2* mat = nullptr)
{
    DWORD size = GetGlyphOutlineA(DejaVu(), ch, GGO_NATIVE, gm, 0, nullptr, mat);
    if (size == 0 || size == GDI_ERROR) return {};
    std::vector<BYTE> bytes(size);
    EXPECT_EQ(GetGlyphOutlineA(DejaVu(), ch, GGO_NATIVE, gm, size, bytes.data(), mat), size);
    // A buffer one byte short must be refused with GDI_ERROR.
    EXPECT_EQ(GetGlyphOutlineA(DejaVu(), ch, GGO_NATIVE, gm, size - 1, bytes.data(), mat), GDI_ERROR);
    return bytes;
}

}  // namespace

TEST(GlyphOutline, MetricsComeFromTheFace)
{
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(DejaVu(), &tm));
    // A negative height is the em in pixels, here 64: 1901 * 64 / 2048 is 59.4, so 59, and the
    // descent is 15.09, so 15.
    EXPECT_EQ(tm.tmAscent, std::lround(1901 * 64 / 2048.0));
    EXPECT_EQ(tm.tmDescent, std::lround(483 * 64 / 2048.0));
    // A positive height is the cell: ascent + descent.
    ASSERT_TRUE(GetTextMetricsA(DejaVu(2384 / 16), &tm));
    // Ascent and descent add up to 1901 + 483 = 2384 units, so a cell of 2384 / 16 = 149 pixels is
    // an exact scale with nothing to round.
    EXPECT_EQ(tm.tmHeight, 149);

    ABCFLOAT abc[2];
    ASSERT_TRUE(GetCharABCWidthsFloatA(DejaVu(), ' ', '!', abc));
    // A, B and C add up to the advance, here about 20.34 pixels and not rounded. B is the inked
    // part, which a space lacks.
    EXPECT_NEAR(abc[0].abcfA + abc[0].abcfB + abc[0].abcfC, 651 * 64 / 2048.0, 1e-3);
    EXPECT_EQ(abc[0].abcfB, 0);
    EXPECT_GT(abc[1].abcfA, 0);
    EXPECT_GT(abc[1].abcfB, 0);
}

TEST(GlyphOutline, NativeRecords)
{
    GLYPHMETRICS gm;
    // A space has no contours; a character the font lacks is an error.
    EXPECT_EQ(GetGlyphOutlineA(DejaVu(), ' ', GGO_NATIVE, &gm, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(GetGlyphOutlineA(DejaVu(), 0xE000, GGO_NATIVE, &gm, 0, nullptr, nullptr), GDI_ERROR);

    // "O": two contours of quadratic splines that end on their start point, in y-up pixels.
    Native o = Parse(Outline('O', &gm));
    ASSERT_EQ(o.polygons.size(), 2u);
    for (const auto& p : o.polygons) {
        ASSERT_FALSE(p.curves.empty());
        for (const auto& c : p.curves) EXPECT_EQ(c.type, TT_PRIM_QSPLINE);
        EXPECT_EQ(p.curves.back().points.back(), p.start);
        EXPECT_GT(p.start.second, 0);
    }
    EXPECT_GT(gm.gmCellIncX, 30);
    EXPECT_EQ(gm.gmCellIncY, 0);

    // "I" is one rectangle of lines; its closing line back to the start is left out.
    Native i = Parse(Outline('I', &gm));
    ASSERT_EQ(i.polygons.size(), 1u);
    ASSERT_EQ(i.polygons[0].curves.size(), 1u);
    EXPECT_EQ(i.polygons[0].curves[0].type, TT_PRIM_LINE);
    // Four corners are the start and three more points, so the last point must differ from the
    // start.
    EXPECT_EQ(i.polygons[0].curves[0].points.size(), 3u);
    EXPECT_NE(i.polygons[0].curves[0].points.back(), i.polygons[0].start);
}

TEST(GlyphOutline, QuarterTurnForVerticalText)
{
    GLYPHMETRICS flat, turned;
    Native a = Parse(Outline('I', &flat));
    // Each entry is {fraction, whole}, in the order eM11, eM12, eM21, eM22. Only eM12 = -1 and
    // eM21 = 1 are set, so the point (3, 5) turns into (5, -3).
    MAT2 vertical{{0, 0}, {0, -1}, {0, 1}, {0, 0}};
    Native b = Parse(Outline('I', &turned, &vertical));
    ASSERT_EQ(a.polygons.size(), b.polygons.size());
    // x' = y, y' = -x; the advance now runs downward.
    EXPECT_NEAR(b.polygons[0].start.first, a.polygons[0].start.second, 1e-3);
    EXPECT_NEAR(b.polygons[0].start.second, -a.polygons[0].start.first, 1e-3);
    EXPECT_EQ(turned.gmCellIncX, 0);
    EXPECT_EQ(turned.gmCellIncY, flat.gmCellIncX);
    EXPECT_EQ(turned.gmBlackBoxX, flat.gmBlackBoxY);
}

TEST(GlyphOutline, TheFontSelectedIntoADeviceContextIsTheOneAsked)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    GLYPHMETRICS gm{};
    CFont font;
    ASSERT_TRUE(font.CreateFont(-40, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans"));
    CFont* old = dc.SelectObject(&font);
    const GlyphFontSpec fontRequest{"DejaVu Sans", -40, 700, FALSE};
    // Without a buffer both calls return the outline's byte count, which is compared in place of
    // the outline itself.
    const DWORD viaDc = GetGlyphOutlineA(&dc, 'O', GGO_NATIVE, &gm, 0, nullptr, nullptr);
    EXPECT_NE(viaDc, GDI_ERROR);
    EXPECT_EQ(viaDc, GetGlyphOutlineA(fontRequest, 'O', GGO_NATIVE, &gm, 0, nullptr, nullptr));
    TEXTMETRICA a{}, b{};
    ASSERT_TRUE(GetTextMetricsA(&dc, &a));
    ASSERT_TRUE(GetTextMetricsA(fontRequest, &b));
    EXPECT_EQ(a.tmAscent, b.tmAscent);
    // The font is declared after dc and so is destroyed first; putting the old one back keeps dc
    // from holding a font that is gone.
    dc.SelectObject(old);
}

namespace {

// A size query with no buffer is enough, as it fills in the metrics too.
GLYPHMETRICS MetricsOf(const GlyphFontSpec& font, UINT ch)
{
    GLYPHMETRICS gm;
    EXPECT_NE(GetGlyphOutlineA(font, ch, GGO_NATIVE, &gm, 0, nullptr, nullptr), GDI_ERROR);
    return gm;
}

}  // namespace

TEST(GlyphOutline, AverageWidthStretchesAndMissingStylesAreSynthesised)
{
    // Half the em keeps the font's proportions; the full em doubles every width.
    GlyphFontSpec plain = DejaVu(-64), half = plain, full = plain;
    // The stretch is the width over half the em: 32 / 32 = 1 changes nothing, 64 / 32 = 2 doubles
    // the widths. Heights stay as they are.
    half.width = 32;
    full.width = 64;
    const GLYPHMETRICS p = MetricsOf(plain, 'H'), h = MetricsOf(half, 'H'), f = MetricsOf(full, 'H');
    EXPECT_EQ(h.gmBlackBoxX, p.gmBlackBoxX);
    // Black boxes are whole pixels, so doubling a rounded width needs some slack; the float ABC
    // widths below are held to 0.01.
    EXPECT_NEAR(static_cast<double>(f.gmBlackBoxX), 2.0 * p.gmBlackBoxX, 2.0);
    EXPECT_EQ(f.gmBlackBoxY, p.gmBlackBoxY);
    EXPECT_NEAR(f.gmCellIncX, 2 * p.gmCellIncX, 1);
    ABCFLOAT abcPlain, abcFull;
    ASSERT_TRUE(GetCharABCWidthsFloatA(plain, 'H', 'H', &abcPlain));
    ASSERT_TRUE(GetCharABCWidthsFloatA(full, 'H', 'H', &abcFull));
    EXPECT_NEAR(abcFull.abcfB, 2 * abcPlain.abcfB, 0.01);

    // The CJK fallback family has one regular face: bold thickens it and italic slants it.
    GlyphFontSpec droid{"Droid Sans Fallback", -64, 400, FALSE}, bold = droid, italic = droid;
    bold.weight = 900;
    italic.italic = TRUE;
    const GLYPHMETRICS r = MetricsOf(droid, 0x4E2D), b = MetricsOf(bold, 0x4E2D), i = MetricsOf(italic, 0x4E2D);
    // The margins of 1 and 5 pixels keep a mere rounding difference from passing as a bold or
    // italic style.
    EXPECT_GT(b.gmBlackBoxX, r.gmBlackBoxX + 1);
    EXPECT_GT(i.gmBlackBoxX, r.gmBlackBoxX + 5);
    EXPECT_EQ(i.gmBlackBoxY, r.gmBlackBoxY);
}
