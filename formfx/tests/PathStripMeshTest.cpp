// The band along a path: pieces, border vertices and texture coordinates.

#include "formfx/PathStripMesh.h"
#include "geometry/OffsetPiece.h"
#include "geometry/PointMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A circular arc of radius r about (cx, cy) from angle a0 to a1 (radians) as one cubic.
void ArcSegment(float cx, float cy, float r, float a0, float a1, CFPoint out[4])
{
    const float k = 4.0f / 3.0f * std::tan((a1 - a0) / 4.0f) * r;
    out[0] = CFPoint(cx + r * std::cos(a0), cy + r * std::sin(a0));
    out[1] = out[0] + CFPoint(-std::sin(a0), std::cos(a0)) * k;
    out[3] = CFPoint(cx + r * std::cos(a1), cy + r * std::sin(a1));
    out[2] = out[3] - CFPoint(-std::sin(a1), std::cos(a1)) * k;
}

} // namespace

TEST(PathStripMesh, AHorizontalSegmentIsOneQuad)
{
    CFPoint points[4] = {{0, 50}, {30, 50}, {70, 50}, {100, 50}};
    CPathStripMesh strip;
    strip.SetPath(points, 4, 20.0f);
    ASSERT_EQ(strip.Build(0.1f, 0.9f, 0.2f, 0.8f), 1);
    EXPECT_EQ(strip.GetPieceCount(), 1);
    EXPECT_EQ(strip.GetJointCount(), 2);
    ASSERT_EQ(strip.GetVertexCount(), 4);
    ASSERT_EQ(strip.GetTriangleCount(), 2);
    const struct {
        CFPoint position, uv;
    } expected[4] = {{{0, 70}, {0.1f, 0.8f}}, {{0, 30}, {0.1f, 0.2f}}, {{100, 70}, {0.9f, 0.8f}}, {{100, 30}, {0.9f, 0.2f}}};
    for (int i = 0; i < 4; ++i) {
        const CMeshVertex2D& v = strip.GetVertices()[i];
        EXPECT_NEAR(v.position.x, expected[i].position.x, 1e-3f) << i;
        EXPECT_NEAR(v.position.y, expected[i].position.y, 1e-3f) << i;
        EXPECT_EQ(v.uv, expected[i].uv) << i;
    }
    const uint32_t triangles[6] = {0, 1, 3, 0, 3, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(strip.GetTriangles()[i], triangles[i]);
}

TEST(PathStripMesh, AStraightSlantedSegmentStaysOnePiece)
{
    // Rounding noise in the fit once split this into thousands of pieces.
    for (float halfWidth : {20.0f, 200.0f}) {
        CFPoint points[4] = {{0, 0}, {70.7f, 70.7f}, {141.4f, 141.4f}, {212.1f, 212.1f}};
        CPathStripMesh strip;
        strip.SetPath(points, 4, halfWidth);
        strip.Build(0, 1, 0, 1);
        EXPECT_EQ(strip.GetPieceCount(), 1) << halfWidth;
    }
}

TEST(PathStripMesh, ArcBordersLieAtTheOffsetRadii)
{
    // A half circle of radius 100 about (200, 200) as four quarter-quadrant cubics, half width 20.
    constexpr float pi = 3.14159265f;
    CFPoint points[13];
    for (int i = 0; i < 4; ++i) {
        CFPoint seg[4];
        ArcSegment(200, 200, 100, pi * 0.25f * static_cast<float>(i), pi * 0.25f * static_cast<float>(i + 1), seg);
        for (int k = 0; k < 4; ++k) points[3 * i + k] = seg[k];
    }
    CPathStripMesh strip;
    strip.SetPath(points, 13, 20.0f);
    strip.Build(0, 1, 0, 1);
    ASSERT_GT(strip.GetPieceCount(), 4);
    ASSERT_EQ(strip.GetVertexCount(), 2 * strip.GetPieceCount() + 2);
    for (int i = 0; i < strip.GetVertexCount(); ++i) {
        const CMeshVertex2D& v = strip.GetVertices()[i];
        // Counter-clockwise on the screen, the first border is on the inside.
        const float radius = FPointDistance(v.position, CFPoint(200, 200));
        EXPECT_NEAR(radius, i % 2 == 0 ? 80.0f : 120.0f, 0.01f) << i;
    }
    // One strip without gaps: neighbouring vertices of a border lie close together and the
    // texture runs on monotonically.
    for (int i = 2; i < strip.GetVertexCount(); ++i) {
        const CMeshVertex2D* v = strip.GetVertices();
        EXPECT_LT(FPointDistance(v[i].position, v[i - 2].position), 5.0f) << i;
        EXPECT_GE(v[i].uv.x, v[i - 2].uv.x) << i;
    }
    EXPECT_FLOAT_EQ(strip.GetVertices()[strip.GetVertexCount() - 1].uv.x, 1.0f);
}

TEST(PathStripMesh, TwoSegmentsMeetWithoutAGap)
{
    // An S: two arcs turning opposite ways, joined smoothly at (100, 50).
    CFPoint points[7] = {{0, 50}, {30, 0}, {70, 0}, {100, 50}, {130, 100}, {170, 100}, {200, 50}};
    CPathStripMesh strip;
    strip.SetPath(points, 7, 20.0f);
    strip.Build(0, 1, 0, 1);
    const CMeshVertex2D* v = strip.GetVertices();
    bool jointSeen = false;
    for (int i = 2; i < strip.GetVertexCount(); ++i) {
        EXPECT_LT(FPointDistance(v[i].position, v[i - 2].position), 5.0f) << i;
        if (i % 2 == 0) jointSeen |= FPointDistance(v[i].position, v[i + 1].position) > 39.99f &&
                                     FPointDistance((v[i].position + v[i + 1].position) * 0.5f, CFPoint(100, 50)) < 1e-3f;
    }
    EXPECT_TRUE(jointSeen);
}

TEST(PathStripMesh, AControlOnItsEndIsMovedOffIt)
{
    CFPoint points[4] = {{0, 0}, {0, 0}, {50, 100}, {100, 100}};
    CPathStripMesh strip;
    strip.SetPath(points, 4, 10.0f);
    strip.Build(0, 1, 0, 1);
    // One percent of the way from the control toward the next one, written back into the path.
    EXPECT_NEAR(points[1].x, 0.5f, 1e-6f);
    EXPECT_NEAR(points[1].y, 1.0f, 1e-6f);
    EXPECT_EQ(points[2], CFPoint(50, 100));
}

TEST(PathStripMesh, DegenerateInputBuildsWithinItsBounds)
{
    // Coordinates near 1e30: rounding exceeds every tolerance, so only the caps end the splitting.
    CFPoint huge[7] = {{-1e30f, 3e29f}, {1e30f, -2e30f}, {-3e30f, 1e30f}, {2e30f, 1e30f},
                       {1e30f, 1e30f},  {-1e30f, 0},     {3e30f, -3e30f}};
    CPathStripMesh strip;
    strip.SetPath(huge, 7, 20.0f);
    EXPECT_EQ(strip.Build(0, 1, 0, 1), 1);
    EXPECT_LE(strip.GetPieceCount(), 2 * COffsetPiece::kMaxPieces);
    EXPECT_EQ(strip.GetVertexCount(), 2 * strip.GetPieceCount() + 2);

    // Fewer than four points: no segment, no mesh.
    CFPoint few[3] = {{0, 0}, {1, 1}, {2, 2}};
    strip.SetPath(few, 3, 20.0f);
    strip.Build(0, 1, 0, 1);
    EXPECT_EQ(strip.GetVertexCount(), 0);
    EXPECT_EQ(strip.GetTriangleCount(), 0);
}
