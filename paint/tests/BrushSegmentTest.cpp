/*
 * Checks how a brush segment becomes dabs, from the integer points along it up to the pixels left
 * on a small in-memory canvas. The caller keeps the points walked since the last dab in an array
 * and hands it to the next segment, so the spacing does not restart where two segments meet. The
 * stroke history is static and outlives a test, so the tests that use it or render clear it first.
 */
#include "geometry/ArgbImage.h"
#include "paint/BrushSegment.h"
#include "paint/PaintBrush.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<POINT> Points(const CPointArray& a)
{
    std::vector<POINT> v;
    for (int i = 0; i < a.GetSize(); ++i) v.push_back(a[i]);
    return v;
}

bool Same(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

struct Canvas {
    CArgbImage image;
    std::vector<BYTE> mask;
    Canvas(int w, int h, DWORD fill = 0)
    {
        // The rectangle starts at (0, 0), so the tests can reach a pixel as y * width + x.
        image.Create({0, 0, w, h});
        image.Fill(fill);
        mask.assign(static_cast<std::size_t>(w) * h, 255);
    }
    // Holds pointers into this canvas, so the canvas must outlive the target and keep its image
    // and mask in place.
    CDabTarget Target() { return {&image, mask.data()}; }
    int Painted() const
    {
        // Counts every nonzero pixel, so the result means painted pixels only when the canvas was
        // filled with 0.
        int n = 0;
        for (std::size_t i = 0; i < image.PixelCount(); ++i) n += image.pixels[i] != 0;
        return n;
    }
};

}  // namespace

TEST(LineDDA, IncludesTheStartAndExcludesTheEnd)
{
    struct Case {
        POINT p0, p1;
        std::vector<POINT> expected;
    };
    // Equal ends give no points. In the slope from (0, 0) to (4, 2), y grows by 0.5 a step and
    // halves go up: 0.5 becomes 1 and 1.5 becomes 2.
    const Case cases[] = {
        {{0, 0}, {0, 0}, {}},
        {{0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        {{5, 5}, {5, 2}, {{5, 5}, {5, 4}, {5, 3}}},
        {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        {{0, 0}, {-2, -2}, {{0, 0}, {-1, -1}}},
    };
    for (const Case& c : cases) {
        CPointArray out;
        LineDDA(c.p0, c.p1, out);
        const std::vector<POINT> got = Points(out);
        // Stops here on a size mismatch, because the loop below indexes both lists by the same i.
        ASSERT_EQ(got.size(), c.expected.size()) << c.p1.x << "," << c.p1.y;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(Same(got[i], c.expected[i])) << i;
    }
}

TEST(StepStrokeSegment, SpacingCarriesAcrossSegments)
{
    std::vector<POINT> applied;
    auto apply = [&](POINT p) { applied.push_back(p); };
    CPointArray carried;
    // The first segment applies at its start only: it is shorter than the spacing.
    EXPECT_EQ(StepStrokeSegment({0, 0}, {3, 0}, true, 5, carried, apply), 1);
    // The carried points include the one last applied at: (0, 0), (1, 0) and (2, 0).
    EXPECT_EQ(carried.GetSize(), 3);
    // Still short with what was carried: nothing.
    EXPECT_EQ(StepStrokeSegment({3, 0}, {4, 0}, false, 5, carried, apply), 0);
    EXPECT_EQ(carried.GetSize(), 4);
    // The next application lands exactly 5 points after the last one.
    EXPECT_EQ(StepStrokeSegment({4, 0}, {12, 0}, false, 5, carried, apply), 2);
    // The 4 carried points and the 8 new ones, x from 4 to 11, make 12 in a row; steps of 5 from
    // (0, 0) land on 5 and 10.
    ASSERT_EQ(applied.size(), 3u);
    EXPECT_TRUE(Same(applied[0], {0, 0}));
    EXPECT_TRUE(Same(applied[1], {5, 0}));
    EXPECT_TRUE(Same(applied[2], {10, 0}));
    EXPECT_EQ(carried.GetSize(), 2);  // (10, 0) and (11, 0)
}

TEST(StrokeDirection, DegreesFromPlusXTowardsPlusY)
{
    EXPECT_FLOAT_EQ(StrokeDirection({1, 0}), 0.0f);
    EXPECT_NEAR(StrokeDirection({0, 1}), 90.0f, 1e-3f);
    EXPECT_NEAR(StrokeDirection({-1, 0}), 180.0f, 1e-3f);
    // Angles run on past 180 up to 360 instead of turning negative, so straight up in image
    // coordinates is 270, not -90.
    EXPECT_NEAR(StrokeDirection({0, -1}), 270.0f, 1e-3f);
}

TEST(StrokeHistory, KeepsTheLastElevenPoints)
{
    CStrokeHistory::Clear();
    for (int i = 0; i < 15; ++i) CStrokeHistory::Add(CFPoint(static_cast<float>(i), 0.0f));
    ASSERT_EQ(CStrokeHistory::Points().GetSize(), 11);
    // Of the x values 0 to 14 the oldest four are dropped, which leaves 4 to 14.
    EXPECT_FLOAT_EQ(CStrokeHistory::Points()[0].x, 4.0f);
    CStrokeHistory::Clear();
    EXPECT_EQ(CStrokeHistory::Points().GetSize(), 0);
}

TEST(RenderBrushSegment, AClickIsOneDab)
{
    CStrokeHistory::Clear();
    CPaintBrush brush;
    brush.width = 1.0f;
    brush.BuildStamp();
    Canvas canvas(20, 20);
    CPointArray carried;
    const float full[2] = {1.0f, 1.0f};
    // Press and release are the same point, for which LineDDA gives nothing, yet the first segment
    // of a stroke must still leave its dab.
    RenderBrushSegment(canvas.Target(), brush, {7, 8}, {7, 8}, false, true, carried, 0.0f, full);
    EXPECT_EQ(canvas.Painted(), 1);
    EXPECT_EQ(canvas.image.pixels[8 * 20 + 7] >> 24, 255u);
}

TEST(RenderBrushSegment, DabsAtTheSpacingAndStopAtNoPressure)
{
    CStrokeHistory::Clear();
    CPaintBrush brush;
    brush.width = 1.0f;
    brush.spacing = 400.0f;  // 4 pixels
    brush.BuildStamp();
    Canvas canvas(40, 5);
    CPointArray carried;
    const float full[2] = {1.0f, 1.0f};
    RenderBrushSegment(canvas.Target(), brush, {0, 2}, {30, 2}, false, true, carried, 0.0f, full);
    // Dabs fall on 0, 4, 8 and so on to 28; x = 30 is the excluded end.
    for (int x = 0; x < 40; ++x) EXPECT_EQ(canvas.image.pixels[2 * 40 + x] != 0, x % 4 == 0 && x < 30) << x;
    // Carried: from the last dab (28) on.
    EXPECT_EQ(carried.GetSize(), 2);

    Canvas faded(40, 5);
    CPointArray none;
    const float zero[2] = {0.0f, 0.0f};
    RenderBrushSegment(faded.Target(), brush, {0, 2}, {30, 2}, false, false, none, 0.0f, zero);
    EXPECT_EQ(faded.Painted(), 0);
}

TEST(RenderBrushSegment, KeepAlphaLeavesTransparentPixels)
{
    CStrokeHistory::Clear();
    CPaintBrush brush;
    brush.width = 8.0f;
    brush.BuildStamp();
    Canvas canvas(30, 10);
    // The right half is opaque white and the left stays fully transparent, so one stroke crosses
    // both kinds of pixel.
    for (int x = 15; x < 30; ++x)
        for (int y = 0; y < 10; ++y) canvas.image.pixels[y * 30 + x] = 0xFFFFFFFF;
    CPointArray carried;
    const float full[2] = {1.0f, 1.0f};
    RenderBrushSegment(canvas.Target(), brush, {2, 5}, {28, 5}, true, true, carried, 0.0f, full);
    for (int x = 0; x < 15; ++x) EXPECT_EQ(canvas.image.pixels[5 * 30 + x], 0u) << x;
    EXPECT_NE(canvas.image.pixels[5 * 30 + 20], 0xFFFFFFFFu);
    // The colour changed but the alpha did not.
    EXPECT_EQ(canvas.image.pixels[5 * 30 + 20] >> 24, 255u);
}

TEST(RenderBrushPathSegment, OutlinesIgnoreARunningBrushStroke)
{
    // A brush stroke in progress going down; an outline going right takes its own direction.
    CStrokeHistory::Clear();
    for (int i = 0; i < 5; ++i) CStrokeHistory::Add(CFPoint(0.0f, static_cast<float>(i * 10)));
    CPaintBrush brush;
    brush.width = 4.0f;
    brush.BuildStamp();
    Canvas canvas(60, 20);
    float carried = 0.0f;
    const float full[2] = {1.0f, 1.0f};
    // The result is the direction of the segment itself, 0 degrees, although the history points
    // down.
    EXPECT_NEAR(RenderBrushPathSegment(canvas.Target(), brush, {5, 10}, {50, 10}, false, true, carried, 0.0f, true, full),
                0.0f, 1e-3f);
    const CFPoint p0(5, 10), p1(50, 10);
    float start = 0.0f, end = 0.0f;
    // The same two ends with the history passed in give about 90 degrees, which shows that the
    // history above would have turned the outline had it been used.
    SegmentDirections(p0, p1, false, 28.0f, &CStrokeHistory::Points(), start, end);
    EXPECT_NEAR(end, 90.0f, 1.0f);  // the stroke's own direction, from its history
    CStrokeHistory::Clear();
}
