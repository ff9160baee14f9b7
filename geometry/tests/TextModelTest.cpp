#include "geometry/TextModel.h"
#include "platform/Font.h"
#include "platform/GlyphOutline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CTextStyle Style(const std::string& text, const char* face = "DejaVu Sans")
{
    CTextStyle s;
    s.text = text;
    s.font.face = face;
    s.font.width = 48;
    s.font.height = 48;
    return s;
}

struct Built {
    CTextModel model;
    explicit Built(const CTextStyle& s)
    {
        model.SetStyle(s);
        EXPECT_EQ(model.Build(), 1);
    }
};

// The ink of the glyph as built alone, where the layout started it.
CFRect Fresh(const CTextStyle& s, unsigned code)
{
    CGlyphShape g;
    const GlyphFontSpec spec = CFontDesc::SpecOf(*s.font.CreateFont());
    g.BuildGlyph(code, &spec, 0);
    return g.GetFloatBounds();
}

// How far the layout moved glyph i of line l, read from the ink's left and top edges.
CFPoint Moved(CTextModel& m, int l, int i, const CTextStyle& s, unsigned code)
{
    const CFRect a = Fresh(s, code);
    const CFRect b = m.GetLine(l).GetAt(i).GetFloatBounds();
    return CFPoint(b.left - a.left, b.top - a.top);
}

TEST(TextModel, LinesBreakAtLineEnds)
{
    struct Case {
        const char* text;
        std::vector<int> glyphsPerLine;
    } const cases[] = {
        {"A\r\nB", {1, 1}},
        {"A\n\nB", {1, 1, 1}},
        {"A\n", {1}},
        {"A\rB", {2}},
        {"AB CD", {5}},
    };
    for (const Case& c : cases) {
        Built b(Style(c.text));
        ASSERT_EQ(b.model.GetLineCount(), static_cast<int>(c.glyphsPerLine.size())) << c.text;
        for (int l = 0; l < b.model.GetLineCount(); ++l)
            EXPECT_EQ(b.model.GetLine(l).GetCount(), c.glyphsPerLine[static_cast<std::size_t>(l)]) << c.text << l;
    }
    Built empty(Style(""));
    EXPECT_EQ(empty.model.GetLineCount(), 0);
    // The empty middle line is one space: no ink, but a height.
    Built three(Style("A\n\nB"));
    EXPECT_FALSE(three.model.GetLine(1).GetAt(0).HasOutlines());
    EXPECT_GT(three.model.GetLine(1).GetAt(0).cell.bottom - three.model.GetLine(1).GetAt(0).cell.top, 0);
}

TEST(TextModel, CharactersFromStoredBytes)
{
    struct Case {
        std::string text;
        int symbol;
        std::vector<unsigned> codes;
    } const cases[] = {
        {"\xB0\xA1", 0, {0x554A}},
        {"A\xB0", 0, {'A', 0xB0}},
        {"\xE4\xB8\xAD\xE6\x96\x87", 0, {0x4E2D, 0x6587}},
        {"\xB0", 1, {0xB0}},
        {"\xB0\xA1", 1, {0xB0, 0xA1}},
    };
    for (const Case& c : cases) {
        CTextStyle s = Style(c.text, "Droid Sans Fallback");
        s.symbolMode = c.symbol;
        EXPECT_EQ(CTextModel::DecodeText(s), c.codes) << c.text;
        Built b(s);
        ASSERT_EQ(b.model.GetLineCount(), 1);
        EXPECT_EQ(b.model.GetLine(0).GetCount(), static_cast<int>(c.codes.size())) << c.text;
    }
}

TEST(TextModel, AlignmentPlacesCells)
{
    // Line 0 is the widest; line 1 is aligned within its width.
    const std::string text = "WWWW\nAB";
    for (int alignment = 0; alignment < 4; ++alignment) {
        CTextStyle s = Style(text);
        s.alignment = alignment;
        Built b(s);
        CTextModel& m = b.model;
        const int W = m.GetMaxLineWidth();
        CTextLine& line = m.GetLine(1);
        const float first = Moved(m, 1, 0, s, 'A').x + static_cast<float>(line.GetAt(0).cell.left);
        const float lastEnd = Moved(m, 1, 1, s, 'B').x + static_cast<float>(line.GetAt(1).cell.right);
        switch (alignment) {
        case 0: EXPECT_NEAR(first, 0, 0.01) << "left"; break;
        case 1: EXPECT_NEAR(first, (W - line.GetWidth(5)) / 2, 0.01) << "centre"; break;
        case 2: EXPECT_NEAR(lastEnd, 0, 0.01) << "right"; break;
        case 3:
            EXPECT_NEAR(first, 0, 0.01) << "justified";
            EXPECT_NEAR(lastEnd, W, 1.01) << "justified";
            break;
        }
    }
    // The widest line centred lies as it does left aligned.
    CTextStyle left = Style("WWWW\nAB"), centre = left;
    centre.alignment = 1;
    Built l(left), c(centre);
    EXPECT_NEAR(Moved(l.model, 0, 0, left, 'W').x, Moved(c.model, 0, 0, centre, 'W').x, 0.01);
    // Justifying a single glyph moves it by half the free width.
    CTextStyle one = Style("WWWW\nA");
    one.alignment = 3;
    Built j(one);
    const int free = j.model.GetMaxLineWidth() - j.model.GetLine(1).GetWidth(5);
    EXPECT_NEAR(Moved(j.model, 1, 0, one, 'A').x + static_cast<float>(j.model.GetLine(1).GetAt(0).cell.left), free / 2,
                0.01);
}

TEST(TextModel, VerticalTextTurnsOnlyFullWidthCharacters)
{
    CTextStyle s = Style("1\xE4\xB8\xAD", "Droid Sans Fallback");
    s.orientation = 1;
    Built b(s);
    const CFRect d0 = Fresh(s, '1'), h0 = Fresh(s, 0x4E2D);
    const CFRect d1 = b.model.GetLine(0).GetAt(0).GetFloatBounds(), h1 = b.model.GetLine(0).GetAt(1).GetFloatBounds();
    // The digit keeps its shape; the Chinese character lies turned until the model stands it up.
    EXPECT_NEAR(d1.Width(), d0.Width(), 0.01);
    EXPECT_NEAR(d1.Height(), d0.Height(), 0.01);
    EXPECT_NEAR(h1.Width(), h0.Height(), 0.01);
    EXPECT_NEAR(h1.Height(), h0.Width(), 0.01);

    // Exported contours leave out the model's quarter turn: (x, y) of a contour is (y, -x) of
    // the model's outline.
    COutlineList exported;
    b.model.ExportOutlines(exported);
    ASSERT_GT(exported.GetSize(), 0);
    CFRect e;
    bool first = true;
    for (const COutlineArray& o : exported)
        for (const CFigurePoint& p : o) {
            if (first) e.Set(p.point.x, p.point.y, p.point.x, p.point.y);
            e.left = std::min(e.left, p.point.x);
            e.right = std::max(e.right, p.point.x);
            e.top = std::min(e.top, p.point.y);
            e.bottom = std::max(e.bottom, p.point.y);
            first = false;
        }
    const CFRect m = b.model.GetFloatBounds();
    EXPECT_NEAR(e.left, m.top, 0.5);
    EXPECT_NEAR(e.right, m.bottom, 0.5);
    EXPECT_NEAR(e.top, -m.right, 0.5);
    EXPECT_NEAR(e.bottom, -m.left, 0.5);
}

CPathNode At(float x, float y)
{
    CPathNode n;
    n.point = n.control1 = n.control2 = CFPoint(x, y);
    n.smooth = 1;
    return n;
}

TEST(TextModel, CircleArrangement)
{
    auto circle = [](const std::string& text, float r, int rotate) {
        CTextStyle s = Style(text);
        s.arrangeMode = 1;
        s.rotateChars = rotate;
        s.pathNodes.Add(At(-r, 0));
        s.pathNodes.Add(At(0, -r));
        s.pathNodes.Add(At(r, 0));
        return s;
    };
    // Unturned, a glyph's ink is centred on its place; with reverse 0 the last glyph sits at a0.
    CTextStyle s = circle("IIO", 100, 0);
    Built b(s);
    const CFRect last = b.model.GetLine(0).GetAt(2).GetFloatBounds();
    EXPECT_NEAR((last.left + last.right) / 2, -100, 1.5);
    const CFRect firstGlyph = b.model.GetLine(0).GetAt(0).GetFloatBounds();
    EXPECT_NEAR((firstGlyph.left + firstGlyph.right) / 2, 100, 1.5);
    // One glyph sits half-way along the sweep, at the top.
    Built one(circle("I", 100, 0));
    const CFRect top = one.model.GetLine(0).GetAt(0).GetFloatBounds();
    EXPECT_NEAR((top.left + top.right) / 2, 0, 1.5);
    EXPECT_NEAR(top.bottom, -100, 1.5);
    // Turned to the tangent at the top the glyph stays upright.
    Built turned(circle("I", 100, 1));
    const CFRect up = turned.model.GetLine(0).GetAt(0).GetFloatBounds();
    EXPECT_NEAR(up.Width(), top.Width(), 0.5);

    // No circle through collinear points, or one too large: the glyphs stay where they were made.
    CTextStyle collinear = circle("I", 100, 1);
    collinear.pathNodes[1].point = CFPoint(0, 0);
    for (const CTextStyle& none : {collinear, circle("I", 2000, 1)}) {
        Built n(none);
        const CFRect got = n.model.GetLine(0).GetAt(0).GetFloatBounds();
        const CFRect made = Fresh(none, 'I');
        EXPECT_FLOAT_EQ(got.left, made.left);
        EXPECT_FLOAT_EQ(got.bottom, made.bottom);
    }
}

TEST(TextModel, TopCurveMapsBoundsOntoCorners)
{
    CTextStyle s = Style("H");
    s.arrangeMode = 3;
    s.pathNodes.Add(At(0, 0));
    s.pathNodes.Add(At(300, 0));
    Built b(s);
    // The glyph's integer bounds go onto P, (P.x, bottom + h), (Q.x, bottom + h), Q: a straight
    // path along y = 0 and h = 48 make that the rectangle [P.x, Q.x] x [0, 48].
    const float q = 5.0f / 48.0f;
    const float m = q, e2 = 1 - (1 - m) * q;
    const float px = m * 300, qx = e2 * 300;
    CGlyphShape fresh;
    const GlyphFontSpec spec = CFontDesc::SpecOf(*s.font.CreateFont());
    fresh.BuildGlyph('H', &spec, 0);
    const RECT r = fresh.GetBounds();
    const CFRect ink = fresh.GetFloatBounds();
    auto mapX = [&](float x) { return px + (x - r.left) / static_cast<float>(r.right - r.left) * (qx - px); };
    auto mapY = [&](float y) { return (y - r.top) / static_cast<float>(r.bottom - r.top) * 48.0f; };
    const CFRect got = b.model.GetLine(0).GetAt(0).GetFloatBounds();
    EXPECT_NEAR(got.left, mapX(ink.left), 0.01);
    EXPECT_NEAR(got.right, mapX(ink.right), 0.01);
    EXPECT_NEAR(got.top, mapY(ink.top), 0.01);
    EXPECT_NEAR(got.bottom, mapY(ink.bottom), 0.01);
}

TEST(TextModel, CurveBendsAlongThePath)
{
    CTextStyle s = Style("ABC");
    s.arrangeMode = 2;
    s.pathNodes.Add(At(0, 0));
    s.pathNodes.Add(At(0, 300));  // straight down
    Built b(s);
    const CFRect r = b.model.GetFloatBounds();
    // The line runs along the path: taller than wide.
    EXPECT_GT(r.Height(), 2 * r.Width());
}

}  // namespace
