/*
 * Checks how outlines are flattened and handed to a stamp brush piece by piece. RecordingBrush
 * takes the place of a painting brush: it draws nothing and notes the arguments of each
 * StrokeSegment call, so the tests can follow distance, direction and spacing along the outline.
 * The stroking code changes the brush's spacing to suit each outline's length and must put the old
 * value back at the end.
 */
#include "geometry/StrokeShapeOutlines.h"

#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/ShapeSet.h"
#include "geometry/CurveSampling.h"
#include "geometry/StampBrush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Records what outline stroking asks of a brush.
class RecordingBrush : public CStampBrush {
public:
    // The arguments of one StrokeSegment call, with the spacing in force at that moment, since the
    // brush's own value is different again once stroking ends.
    struct Piece {
        CFPoint from, to;
        bool first;
        float carriedIn;
        float previousDirection;
        float spacing;
        float pressure[2];
    };

    // Only counted, so that a test can tell one preparation for a whole set from one per outline.
    void PrepareStamps() override { ++prepared; }
    float GetStampSpacing() const override { return spacing; }
    void SetStampSpacing(float s) override { spacing = s; }
    float StrokeSegment(CArgbImage&, int m, const CFPoint& from, const CFPoint& to, bool first, float& carried,
                        float previousDirection, const float pressure[2]) override
    {
        mode = m;
        // Stored before carried grows, so carriedIn is the distance covered before this piece.
        pieces.push_back({from, to, first, carried, previousDirection, spacing, {pressure[0], pressure[1]}});
        carried += (to - from).Length();
        return static_cast<float>(pieces.size()); // a direction that tells the pieces apart
    }

    int prepared = 0;
    int mode = -1;
    float spacing = 10.0f;
    std::vector<Piece> pieces;
};

// With both handles on the point, the segments between such nodes are straight, and their lengths
// are easy to work out.
CPathNode Corner(float x, float y)
{
    CPathNode n;
    n.point = n.control1 = n.control2 = CFPoint(x, y);
    return n;
}

} // namespace

TEST(StrokeOutlineTest, SpacingFitsAWholeNumberOfStampsAndIsRestored)
{
    // The length is 95 and the spacing 10. That is 9.5 stamps, rounded to 10, and 95 / 10 gives
    // the spacing of 9.5 expected below.
    const CPathNode nodes[2] = {Corner(0, 0), Corner(95, 0)};
    RecordingBrush brush;
    CArgbImage image;
    StrokeOutline(nodes, 2, false, brush, image, 3, POINT{5, 7});
    ASSERT_FALSE(brush.pieces.empty());
    float total = 0;
    for (size_t i = 0; i < brush.pieces.size(); ++i) {
        const RecordingBrush::Piece& p = brush.pieces[i];
        EXPECT_FLOAT_EQ(p.spacing, 9.5f);
        EXPECT_EQ(p.first, i == 0);
        EXPECT_FLOAT_EQ(p.carriedIn, total); // the distance runs on from piece to piece
        // The brush returns its count of pieces as the direction, so piece i must be given i: 0
        // for the first, then what the call before it returned.
        EXPECT_FLOAT_EQ(p.previousDirection, static_cast<float>(i));
        EXPECT_EQ(p.pressure[0], 1.0f);
        EXPECT_EQ(p.pressure[1], 1.0f);
        total += (p.to - p.from).Length();
    }
    EXPECT_NEAR(total, 95.0f, 1e-3f);
    EXPECT_EQ(brush.pieces.front().from, CFPoint(5, 7)); // moved by the offset
    EXPECT_EQ(brush.pieces.back().to, CFPoint(100, 7));
    // The fitted spacing holds only while stroking; left in place, it would be the starting value
    // for the next outline.
    EXPECT_EQ(brush.spacing, 10.0f);
    EXPECT_EQ(brush.mode, 3);
}

TEST(StrokeOutlineTest, OutlinesShorterThanHalfTheSpacingUseTheirLength)
{
    // The sides 3 and 4 give a length of 5, half the brush's spacing of 10. The whole length then
    // becomes the spacing.
    const CPathNode nodes[2] = {Corner(0, 0), Corner(3, 4)};
    RecordingBrush brush;
    CArgbImage image;
    StrokeOutline(nodes, 2, false, brush, image, 0, POINT{});
    ASSERT_FALSE(brush.pieces.empty());
    EXPECT_FLOAT_EQ(brush.pieces[0].spacing, 5.0f);
    EXPECT_EQ(brush.spacing, 10.0f);
}

TEST(StrokeOutlineTest, ClosedOutlinesIncludeTheClosingSegment)
{
    const CPathNode square[4] = {Corner(0, 0), Corner(10, 0), Corner(10, 10), Corner(0, 10)};
    CFPointArray open, closed;
    FlattenOutline(square, 4, false, open);
    FlattenOutline(square, 4, true, closed);
    // The open outline ends on its last node, while the closed one returns to the first.
    EXPECT_EQ(open[open.GetSize() - 1], CFPoint(0, 10));
    EXPECT_EQ(closed[closed.GetSize() - 1], CFPoint(0, 0));
    RecordingBrush brush;
    CArgbImage image;
    StrokeOutline(square, 4, true, brush, image, 0, POINT{});
    float total = 0;
    for (const auto& p : brush.pieces) total += (p.to - p.from).Length();
    // Four sides of 10, the closing one included. 40 holds exactly four stamps, so the spacing
    // stays 10.
    EXPECT_NEAR(total, 40.0f, 1e-3f);
    EXPECT_FLOAT_EQ(brush.pieces[0].spacing, 10.0f);
    // The fine flatness is only for the outline: the global one is back afterwards.
    EXPECT_FLOAT_EQ(SegmentFlatness, 0.1f);
}

TEST(StrokeOutlineTest, ShapeSetsPrepareStampsOnceAndStrokeEveryOutline)
{
    CShapeSet shapes;
    CBezierPath a, b;
    CBezierNodeArray nodes;
    nodes.Add(Corner(0, 0));
    nodes.Add(Corner(20, 0));
    a.SetNodes(nodes);
    // a must hold its own copy of the nodes by now. The total of 50 below is 20 for a and 30 for
    // b; with shared nodes it would be 60.
    nodes[1] = Corner(0, 30);
    b.SetNodes(nodes);
    shapes.AddPath(a, 0);
    shapes.AddPath(b, 0);
    RecordingBrush brush;
    CArgbImage image;
    StrokeShapeOutlines(shapes, brush, image, 1, POINT{});
    EXPECT_EQ(brush.prepared, 1);
    int firsts = 0;
    float total = 0;
    for (const auto& p : brush.pieces) {
        firsts += p.first;
        total += (p.to - p.from).Length();
    }
    // Each outline starts afresh with its own first piece, although the stamps are prepared only
    // once for both.
    EXPECT_EQ(firsts, 2);
    EXPECT_NEAR(total, 50.0f, 1e-3f);
    EXPECT_EQ(brush.spacing, 10.0f);
}
