#include "geometry/BezierCurveN.h"
#include "geometry/OffsetIntegrand.h"
#include "geometry/OffsetPiece.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CBezierCurveN Curve(std::initializer_list<CFPoint> points)
{
    CBezierCurveN curve(static_cast<int>(points.size()));
    curve.SetPoints(points.begin());
    return curve;
}

void ExpectNear(const CFPoint& a, const CFPoint& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

} // namespace

TEST(BezierCurveN, EvaluatesAndSplitsAnyDegree)
{
    // Three collinear points: a straight quadratic through its middle point.
    EXPECT_EQ(Curve({{0, 0}, {5, 5}, {10, 10}}).Evaluate(0.5f), CFPoint(5, 5));

    const CBezierCurveN quintic = Curve({{0, 0}, {10, 40}, {30, -20}, {50, 60}, {70, 10}, {90, 30}});
    CBezierCurveN left, right;
    quintic.SplitInto(0.3f, left, right);
    ASSERT_EQ(left.GetCount(), 6);
    ASSERT_EQ(right.GetCount(), 6);
    EXPECT_EQ(left.First(), quintic.First());
    EXPECT_EQ(right.Last(), quintic.Last());
    CBezierCurveN kept = quintic;
    const std::unique_ptr<CBezierCurveN> rest = kept.SplitOff(0.3f);
    for (float s : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
        ExpectNear(left.Evaluate(s), quintic.Evaluate(0.3f * s), 1e-3f);
        ExpectNear(right.Evaluate(s), quintic.Evaluate(0.3f + 0.7f * s), 1e-3f);
        ExpectNear(kept.Evaluate(s), quintic.Evaluate(0.3f * s), 1e-3f);
        ExpectNear(rest->Evaluate(s), quintic.Evaluate(0.3f + 0.7f * s), 1e-3f);
    }
}

TEST(BezierCurveN, FlatnessFollowsTheWidestPair)
{
    EXPECT_EQ(Curve({{0, 0}, {20, 10}, {40, 20}, {60, 30}, {80, 40}, {100, 50}}).IsFlat(0.001f), 1);
    EXPECT_EQ(Curve({{0, 0}, {20, 10}, {40, 25}, {60, 30}, {80, 40}, {100, 50}}).IsFlat(0.001f), 0);
    // All points within the tolerance of each other count as flat whatever their order.
    EXPECT_EQ(Curve({{0, 0}, {0.0005f, 0.0002f}, {0, 0.0004f}}).IsFlat(0.001f), 1);
}

TEST(BezierCurveN, OffsetPointsTurnToEitherSide)
{
    const CBezierCurveN line = Curve({{0, 50}, {30, 50}, {70, 50}, {100, 50}});
    // y grows downward on the screen: Left's normal (-dy, dx) points down for a rightward path.
    ExpectNear(line.OffsetPointLeft(0.5f, 20.0f), CFPoint(50, 70), 1e-4f);
    ExpectNear(line.OffsetPointRight(0.5f, 20.0f), CFPoint(50, 30), 1e-4f);

    // The first control on the start: the first difference vanishes at 0, the second one gives
    // the direction, (p2 - p1) - (p1 - p0) = (0, 30) here.
    const CBezierCurveN hooked = Curve({{0, 0}, {0, 0}, {0, 30}, {40, 30}});
    ExpectNear(hooked.OffsetPointLeft(0.0f, 10.0f), CFPoint(-10, 0), 1e-4f);
    // A single point has no direction: the point itself.
    ExpectNear(Curve({{3, 4}}).OffsetPointLeft(0.5f, 10.0f), CFPoint(3, 4), 0.0f);
}

TEST(OffsetIntegrand, GaussLegendreIsExactForDegreeEight)
{
    struct Power8 : COffsetIntegrand {
        CFPoint Evaluate(float x) const override
        {
            const float v = std::pow(x, 8.0f);
            return {v, -v};
        }
    } f;
    const CFPoint integral = GaussLegendre5(f);
    EXPECT_NEAR(integral.x, 2.0f / 9.0f, 1e-6f);
    EXPECT_NEAR(integral.y, -2.0f / 9.0f, 1e-6f);
}

TEST(OffsetIntegrand, RemainderTakesTheEndsOut)
{
    const CBezierCurveN arc = Curve({{0, 0}, {30, -40}, {80, -40}, {100, 0}});
    for (int side : {0, 1})
        for (float t : {0.1f, 0.5f, 0.8f}) {
            const float u = 1.0f - t, d = 15.0f;
            auto offset = [&](float s) { return side ? arc.OffsetPointLeft(s, d) : arc.OffsetPointRight(s, d); };
            const CFPoint expected =
                (offset(t) - offset(0.0f) * std::pow(u, 5.0f) - offset(1.0f) * std::pow(t, 5.0f)) / (t * u);
            ExpectNear(OffsetRemainder(arc, t, d, side), expected, 1e-2f);
        }
}

TEST(OffsetPiece, FitsAStraightSlantedSegmentExactly)
{
    // The remainder of a straight segment's offset is a cubic, which the rule integrates
    // exactly: the fit is exact to rounding and the piece stays whole.
    CFPoint segment[4] = {{0, 0}, {60, 45}, {150, 112.5f}, {300, 225}};
    COffsetPiece piece;
    piece.SetSource(segment);
    piece.distance = 20.0f;
    piece.Refine();
    EXPECT_EQ(piece.Next(), nullptr);
    EXPECT_EQ(piece.MaxErrorParam(), -1.0f);
}

TEST(OffsetPiece, HugeCoordinatesStopAtTheCaps)
{
    CFPoint segment[4] = {{-1e30f, 3e29f}, {1e30f, -2e30f}, {-3e30f, 1e30f}, {2e30f, 1e30f}};
    auto piece = std::make_unique<COffsetPiece>();
    piece->SetSource(segment);
    piece->distance = 20.0f;
    piece->Refine();
    piece->Flatten();
    int count = 0;
    for (const COffsetPiece* p = piece.get(); p; p = p->Next()) ++count;
    EXPECT_LE(count, COffsetPiece::kMaxPieces);
}
