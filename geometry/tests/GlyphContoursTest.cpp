#include "geometry/OutlineBuffer.h"
#include "geometry/PolygonRasterizer.h"
#include "geometry/tests/RasterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace raster_test;
using namespace outline_buffer;

namespace {

GlyphFontSpec DejaVu(int height = -64) { return {"DejaVu Sans", height, 400, FALSE}; }

// Records of a contour as (type, points).
std::vector<std::pair<WORD, std::vector<std::pair<float, float>>>> Records(const BYTE* buf)
{
    std::vector<std::pair<WORD, std::vector<std::pair<float, float>>>> out;
    ForEachRecord(buf, [&](const Record& r) {
        std::vector<std::pair<float, float>> pts;
        for (int k = 0; k < r.count; ++k) pts.emplace_back(r.At(k).x, r.At(k).y);
        out.emplace_back(r.type, pts);
    });
    return out;
}

double SignedArea(const BYTE* buf)
{
    // Through every point, control points included: enough for the sign.
    Pt prev = StartPoint(buf);
    double area = 0;
    ForEachRecord(buf, [&](const Record& r) {
        for (int k = 0; k < r.count; ++k) {
            Pt p = r.At(k);
            area += static_cast<double>(prev.x) * p.y - static_cast<double>(p.x) * prev.y;
            prev = p;
        }
    });
    return area / 2;
}

void PutFixed(std::vector<BYTE>& b, double v)
{
    std::int32_t f = static_cast<std::int32_t>(v * 65536);
    BYTE raw[4];
    std::memcpy(raw, &f, 4);
    b.insert(b.end(), raw, raw + 4);
}

template <class T>
void Put(std::vector<BYTE>& b, T v)
{
    BYTE raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    b.insert(b.end(), raw, raw + sizeof(T));
}

}  // namespace

TEST(GlyphContours, SpaceAndOutlines)
{
    CPolygonRasterizer r;
    RECT cell{};
    EXPECT_FALSE(r.ReadGlyph(' ', DejaVu(), &cell, FALSE));
    RECT b{1, 1, 1, 1};
    r.GetBounds(&b);
    EXPECT_EQ(b.left | b.top | b.right | b.bottom, 0);
    EXPECT_EQ(cell.left, 0);
    EXPECT_EQ(cell.right, std::lround(651 * 64 / 2048.0));
    EXPECT_EQ(cell.top, -std::lround(1901 * 64 / 2048.0));

    // "O": two contours that, oriented, run opposite ways round.
    ASSERT_TRUE(r.ReadGlyph('O', DejaVu(), &cell, FALSE));
    ASSERT_EQ(r.Contours().GetSize(), 2);
    r.GetBounds(&b);
    EXPECT_LT(b.top, -40);  // y grows downward: the glyph lies above the baseline
    EXPECT_GT(cell.right, 30);
    r.Offset(100, 100);
    r.RecomputeBounds();
    r.NormalizeOrientation();
    EXPECT_NE(r.GetOrientation(), 0);
    EXPECT_EQ(r.Contours()[0].orientation, r.GetOrientation());
    EXPECT_EQ(r.Contours()[1].orientation, r.GetOrientation());
    EXPECT_LT(SignedArea(r.Contours()[0].outline) * SignedArea(r.Contours()[1].outline), 0);

    // Vertical text: the outline turned a quarter, the cell across from descent to ascent.
    CPolygonRasterizer flat, turned;
    RECT flatCell, turnedCell;
    ASSERT_TRUE(flat.ReadGlyph('I', DejaVu(), &flatCell, FALSE));
    ASSERT_TRUE(turned.ReadGlyph('I', DejaVu(), &turnedCell, TRUE));
    RECT fb, tb;
    flat.GetBounds(&fb);
    turned.GetBounds(&tb);
    EXPECT_EQ(fb.right - fb.left, tb.bottom - tb.top);
    EXPECT_EQ(fb.bottom - fb.top, tb.right - tb.left);
    EXPECT_EQ(turnedCell.left, -std::lround(483 * 64 / 2048.0));
    EXPECT_EQ(turnedCell.right, std::lround(1901 * 64 / 2048.0));
    EXPECT_EQ(turnedCell.bottom, flatCell.right);
}

TEST(GlyphContours, NativeBuffersAreClosedAndUntwisted)
{
    // Two polygons: a square that stops short of its start (gets a closing line), and a
    // bow-tie whose points 1 and 2 are exchanged.
    std::vector<BYTE> native;
    auto polygon = [&](std::vector<std::pair<double, double>> pts) {
        size_t at = native.size();
        Put<DWORD>(native, 0);
        Put<DWORD>(native, 24);
        PutFixed(native, pts[0].first);
        PutFixed(native, pts[0].second);
        Put<WORD>(native, 1);
        Put<WORD>(native, static_cast<WORD>(pts.size() - 1));
        for (size_t i = 1; i < pts.size(); ++i) {
            PutFixed(native, pts[i].first);
            PutFixed(native, pts[i].second);
        }
        DWORD cb = static_cast<DWORD>(native.size() - at);
        std::memcpy(&native[at], &cb, 4);
    };
    polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}});
    CPolygonRasterizer r;
    ASSERT_EQ(r.SetNativeContours(native.data(), static_cast<DWORD>(native.size())), 2);
    auto square = Records(r.Contours()[0].outline);
    ASSERT_EQ(square.size(), 2u);
    EXPECT_EQ(square[1], (std::pair<WORD, std::vector<std::pair<float, float>>>{1, {{0, 0}}}));
    auto tie = Records(r.Contours()[1].outline);
    ASSERT_EQ(tie.size(), 1u);  // it ends on its start: no closing record
    // The crossing pair exchanged its points: the contour is now the square, and its start
    // point moved with its last point.
    EXPECT_EQ(tie[0].second, (std::vector<std::pair<float, float>>{{10, -10}, {10, 0}, {0, 0}, {0, -10}}));
    EXPECT_EQ(StartPoint(r.Contours()[1].outline).y, -10);
    EXPECT_EQ(r.Contours()[0].minRow, -10);
    EXPECT_EQ(r.Contours()[0].maxRow, 0);

    // A damaged buffer stops at the first record that does not fit.
    native.resize(native.size() - 3);
    EXPECT_EQ(r.SetNativeContours(native.data(), static_cast<DWORD>(native.size())), 1);
}

TEST(GlyphContours, PointListsRoundTrip)
{
    COutlineList lists;
    lists.SetSize(2);
    auto add = [](COutlineArray& a, int curve, float x, float y) {
        CFigurePoint p;
        p.curve = curve;
        p.point = CFPoint(x, y);
        a.Add(p);
    };
    add(lists[0], 0, 0, 0);
    add(lists[0], 1, 5, -5);
    add(lists[0], 0, 10, 0);
    add(lists[0], 0, 10, 10);
    EXPECT_EQ(CPolygonRasterizer::CountCurveRecords(lists[0]), 3);
    EXPECT_EQ(CPolygonRasterizer::CountCurveRecords(lists[1]), 0);

    CPolygonRasterizer r;
    r.SetContours(lists);
    ASSERT_EQ(r.Contours().GetSize(), 2);
    auto recs = Records(r.Contours()[0].outline);
    using R = std::pair<WORD, std::vector<std::pair<float, float>>>;
    EXPECT_EQ(recs, (std::vector<R>{{1, {{0, 0}}}, {2, {{5, -5}, {10, 0}}}, {1, {{10, 10}}}}));
    EXPECT_EQ(StartPoint(r.Contours()[0].outline).x, 10);
    EXPECT_EQ(StartPoint(r.Contours()[0].outline).y, 10);
    // The empty list is a bare header.
    EXPECT_EQ(BufferSize(r.Contours()[1].outline), 12u);
    RECT b;
    r.GetBounds(&b);
    EXPECT_EQ((std::vector<LONG>{b.left, b.top, b.right, b.bottom}), (std::vector<LONG>{0, -5, 10, 10}));

    COutlineList back;
    r.GetContours(back);
    ASSERT_EQ(back.GetSize(), 2);
    ASSERT_EQ(back[0].GetSize(), 4);
    EXPECT_EQ(back[1].GetSize(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back[0][i].curve, lists[0][i].curve) << i;
        EXPECT_EQ(back[0][i].point, lists[0][i].point) << i;
        EXPECT_EQ(back[0][i].selected, 0);
    }
    // Filling a contour list made of an empty point list is safe.
    GuardedMask m(8, 8);
    r.FillCoverageBytes(m.Target(), 1, 1, 2, 30, 1);
    EXPECT_TRUE(m.GuardsIntact());

    CFigurePoint fresh;
    EXPECT_EQ(fresh.curve, 1);
    COutlineArray grown;
    grown.SetSize(2);
    EXPECT_EQ(grown[1].curve, 1);
    EXPECT_EQ(r.Contours().GetAt(5).outline, nullptr);
}
