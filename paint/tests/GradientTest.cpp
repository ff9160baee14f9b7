/*
 * Checks the gradient record, its colour arithmetic and the renderers that turn it into pixels. A
 * gradient keeps its stops in fixed arrays of which the first count entries are in use; a
 * renderer's Build makes a ramp from them, and the picture takes its colours from that ramp.
 * RenderGradient gives whole pictures, while tests that need the ramp or the centre call Build
 * first and then ask the renderer. Many checks compare two renderings with each other, so no
 * stored reference picture is needed.
 */
#include "paint/AngleGradientRenderer.h"
#include "paint/Gradient.h"
#include "paint/LinearGradientRenderer.h"
#include "paint/RadialGradientRenderer.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include "paint/tests/RoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A two-stop ramp black to white with no midpoint shift, so ramp entry i is easy to predict.
CGradient BlackToWhite()
{
    // A default gradient has five stops and direction 45, so the count, both stops and the
    // direction must be replaced. With direction 0 the ramp runs left to right, and a picture one
    // row high shows it directly.
    CGradient g;
    g.count = 2;
    g.colors[0] = 0xFF000000;
    g.colors[1] = 0xFFFFFFFF;
    g.positions[0] = 0.0f;
    g.positions[1] = 1.0f;
    g.direction = 0.0f;
    return g;
}

// One byte is enough because the black to white ramp keeps red, green and blue equal.
int Grey(DWORD p) { return static_cast<int>(p & 0xFF); }

}  // namespace

TEST(GradientTest, DefaultRamp)
{
    const CGradient g;
    EXPECT_EQ(g.count, 5);
    EXPECT_EQ(g.repeat, 1);
    EXPECT_EQ(g.kind, 0);
    EXPECT_FLOAT_EQ(g.direction, 45.0f);
    EXPECT_EQ(g.colors[0], 0xff0000ffu);
    EXPECT_EQ(g.colors[4], 0xff00ffffu);
    EXPECT_EQ(g.colors[5], 0u);
    EXPECT_FLOAT_EQ(g.positions[10], 0.9f + 10 * 0.000390625f);
    EXPECT_FLOAT_EQ(g.midpoints[254], 0.5f);
}

TEST(GradientTest, StoreAndLoad)
{
    CGradient g;
    g.count = 3;
    g.midpoints[1] = 0.3f;
    g.midpoints[2] = 0.7f;  // the last used stop's midpoint: not written
    g.repeat = 4;
    g.kind = 2;
    g.controls[3] = CFPoint(1.5f, -2.0f);
    g.reserved = 9;
    const std::vector<BYTE> bytes = StoreRecord(g);
    // 86 bytes: a two-byte count, eight bytes for each of the three stops, one midpoint fewer than
    // there are stops, then 52 bytes that do not depend on the count.
    EXPECT_EQ(bytes.size(), 2u + 3 * 8 + 2 * 4 + 16 + 32 + 4);

    CGradient back;
    LoadRecord(back, bytes);
    EXPECT_EQ(back.count, 3);
    EXPECT_FLOAT_EQ(back.midpoints[1], 0.3f);
    EXPECT_FLOAT_EQ(back.midpoints[2], 0.5f);  // kept from before the read
    EXPECT_EQ(back.repeat, 4);
    EXPECT_EQ(back.kind, 2);
    EXPECT_EQ(back.reserved, 9);
    EXPECT_FLOAT_EQ(back.controls[3].y, -2.0f);
}

TEST(GradientTest, DamagedRecordsAreMended)
{
    CGradient g;
    std::vector<BYTE> bytes = StoreRecord(g);
    // A stop count of 300 is refused and leaves the ramp as it was.
    std::vector<BYTE> bad = bytes;
    // The count is stored low byte first: 300 is 0x012C, so the bytes are 0x2C and 0x01.
    bad[0] = 300 & 0xFF;
    bad[1] = 300 >> 8;
    CGradient target;
    target.count = 2;
    EXPECT_THROW(LoadRecord(target, bad), CArchiveException);
    EXPECT_EQ(target.count, 2);
    // A record cut short fails the same way.
    bad.assign(bytes.begin(), bytes.begin() + 20);
    // The 20 bytes hold a valid count of 5 but end among the stops. The target still has 2
    // afterwards, so a load must not commit the count before the rest has been read.
    EXPECT_THROW(LoadRecord(target, bad), CArchiveException);
    EXPECT_EQ(target.count, 2);
    // A repeat count of 0 is read as 1.
    g.repeat = 0;
    LoadRecord(target, StoreRecord(g));
    EXPECT_EQ(target.repeat, 1);
}

TEST(GradientTest, ColourHelpers)
{
    DWORD out = 0x12345678;
    LerpColor(0x10203040, 0xF0E0D0C0, out, 1.0f);
    EXPECT_EQ(out, 0xF0E0D0C0u);
    // A fraction outside 0 to 1 leaves the output alone. NaN compares false with everything, so a
    // check that merely rejects t < 0 and t > 1 would let it through.
    for (float t : {1.0001f, -0.1f, std::nanf("")}) {
        out = 0x12345678;
        LerpColor(0, 0xFFFFFFFF, out, t);
        EXPECT_EQ(out, 0x12345678u) << t;
    }
    LerpColor(0xFF000000, 0xFF0000FF, out, 0.5f);
    // Blue is 255 * 0.5 = 127.5, cut to 127 (0x7F).
    EXPECT_EQ(out, 0xFF00007Fu);

    // The third entry is a sentinel: a span of length 2 must not write it.
    DWORD span[3] = {1, 1, 1};
    FillColorSpan(span, 0xFF000000, 0xFFFFFFFF, 2);
    EXPECT_EQ(span[0], 0xFF000000u);
    EXPECT_EQ(span[1], 0xFFFFFFFFu);
    EXPECT_EQ(span[2], 1u);
    FillColorSpan(span, 0x00000000, 0xFFFFFFFF, 1);
    // A span of one entry has no room for both ends and takes the middle, 127 in each channel,
    // alpha included.
    EXPECT_EQ(span[0], 0x7F7F7F7Fu);
    FillColorSpan(span, 0xFF0000FF, 0xFF000000, 3);
    EXPECT_EQ(span[1], 0xFF000080u);  // 255 + trunc(-255 / 2): truncation toward zero
}

TEST(GradientTest, TweenTakesTheCommonStops)
{
    CGradient a, b;
    b.count = 3;
    b.colors[0] = 0xFFFFFFFF;
    b.positions[1] = 0.5f;
    CGradient out = a;
    TweenGradient(a, b, 0.5f, out);
    // Five stops against three gives the smaller count. Entries beyond it, such as colour 3 below,
    // keep what the output held before the call.
    EXPECT_EQ(out.count, 3);
    EXPECT_EQ(out.colors[0], 0xFF7F7FFFu);
    EXPECT_FLOAT_EQ(out.positions[1], 0.375f);
    EXPECT_EQ(out.colors[3], a.colors[3]);
}

TEST(GradientTest, LinearDirections)
{
    CGradient g = BlackToWhite();
    CLinearGradientRenderer r;
    // At direction 0 the ramp has one entry per pixel of width, so pixel x can be compared with
    // ramp entry x.
    EXPECT_EQ(r.GetRampLength(g, 100, 1), 100);
    const auto zero = RenderGradient(100, 1, g);
    ASSERT_TRUE(r.Build(g, 100, 1));
    for (int x = 0; x < 100; ++x) EXPECT_EQ(zero[x], r.GetRamp()[x]) << x;
    EXPECT_LT(Grey(zero[0]), Grey(zero[99]));

    g.direction = 360.0f;
    const auto full = RenderGradient(100, 1, g);
    EXPECT_TRUE(std::equal(full.get(), full.get() + 100, zero.get()));

    g.direction = 180.0f;
    const auto back = RenderGradient(100, 1, g);
    for (int x = 0; x < 100; ++x) EXPECT_EQ(back[x], zero[99 - x]);

    g.direction = 90.0f;
    const auto up = RenderGradient(1, 100, g);
    for (int y = 0; y < 100; ++y) EXPECT_EQ(up[y], zero[99 - y]);  // the bottom row starts the ramp
}

TEST(GradientTest, OneStopAndRepeats)
{
    CGradient one;
    one.count = 1;
    one.colors[0] = 0xFF336699;
    // A single stop leaves no interval to interpolate over; each kind must still fill the picture
    // with that colour.
    for (int kind = 0; kind <= 2; ++kind) {
        one.kind = kind;
        const auto p = RenderGradient(16, 9, one);
        for (int i = 0; i < 16 * 9; ++i) ASSERT_EQ(p[i], 0xFF336699u) << kind << " " << i;
    }

    CGradient g = BlackToWhite();
    g.repeat = 2;
    const auto twice = RenderGradient(100, 1, g);
    for (int x = 0; x < 50; ++x) EXPECT_EQ(twice[x], twice[x + 50]) << x;
    EXPECT_LT(Grey(twice[50]), Grey(twice[99]));

    g.repeat = 3;
    CLinearGradientRenderer r;
    // A width of 99 divides evenly by three repeats, giving segments of 33 with no remainder to
    // blur the comparison.
    ASSERT_TRUE(r.Build(g, 99, 1));
    const int s = r.GetSegmentLength();
    ASSERT_EQ(s, 33);
    const auto& ramp = r.GetRamp();
    for (int i = 0; i < s; ++i) {
        EXPECT_EQ(ramp[s + i], ramp[i]);
        EXPECT_EQ(ramp[2 * s + i], ramp[s - 1 - i]);  // the third copy runs reversed
    }
}

TEST(GradientTest, RadialCentreAndLength)
{
    CGradient g = BlackToWhite();
    g.kind = 1;
    CRadialGradientRenderer r;
    // The ramp reaches from the centre to a corner: sqrt(50² + 50²) = 70.71, which becomes 71
    // entries.
    EXPECT_EQ(r.GetRampLength(g, 100, 100), 71);
    ASSERT_TRUE(r.Build(g, 100, 100));
    EXPECT_EQ(r.GetCenter().x, 50);
    EXPECT_EQ(r.GetCenter().y, 50);
    const auto p = RenderGradient(100, 100, g);
    EXPECT_EQ(p[50 * 100 + 50], 0xFF000000u);
    EXPECT_EQ(p[50 * 100 + 60], p[60 * 100 + 50]);  // same radius, same colour
    EXPECT_GT(Grey(p[0]), Grey(p[50 * 100 + 60]));
}

TEST(GradientTest, AngleSweep)
{
    CGradient g = BlackToWhite();
    g.kind = 2;
    // An odd size puts pixel (50, 50) exactly in the middle, with 50 pixels on each side.
    const int n = 101;
    const auto p = RenderGradient(n, n, g);
    auto at = [&](int x, int y) { return p[y * n + x]; };
    // Constant along a ray from the centre (50, 50), changing around a circle.
    EXPECT_NEAR(Grey(at(70, 70)), Grey(at(90, 90)), 3);
    EXPECT_NEAR(Grey(at(50, 80)), Grey(at(50, 95)), 3);
    // These points lie a quarter turn apart. Spread evenly over a full turn, 255 grey levels would
    // change by about 64 per quarter, so 40 leaves some slack.
    EXPECT_GT(std::abs(Grey(at(90, 50)) - Grey(at(50, 90))), 40);
    EXPECT_GT(std::abs(Grey(at(50, 90)) - Grey(at(10, 50))), 40);
    // The centre takes the coarsest level's single entry.
    CAngleGradientRenderer r;
    ASSERT_TRUE(r.Build(g, n, n));
    EXPECT_EQ(at(50, 50), r.GetColor(50, 50));
    EXPECT_EQ(at(50, 50) >> 24, 0xFFu);
}

TEST(GradientTest, ContourKindsAndUnknownKinds)
{
    CGradient g = BlackToWhite();
    g.kind = 3;
    const auto p = RenderGradient(40, 40, g);
    // Ramp start at the edge, its end deep inside.
    EXPECT_LT(Grey(p[0]), 40);
    EXPECT_GT(Grey(p[20 * 40 + 20]), 200);

    // A kind that no renderer claims is drawn as kind 0 instead of failing or leaving the picture
    // empty.
    g.kind = 9;
    const auto odd = RenderGradient(30, 7, g);
    g.kind = 0;
    const auto line = RenderGradient(30, 7, g);
    EXPECT_TRUE(std::equal(odd.get(), odd.get() + 30 * 7, line.get()));
}
