/*
 * Builds one textured rectangle and checks its corners, texture coordinates and triangle indices
 * without drawing it.
 */
#include "paint/RectMesh.h"

#include <gtest/gtest.h>

TEST(RectMeshTest, TheTopEdgeShowsTheStartOfTheVRange)
{
    CRectMesh mesh;
    mesh.SetRect(10.0f, 20.0f, 50.0f, 60.0f);
    // Order is u start, u end, v start, v end; four different values expose a swapped pair.
    mesh.SetRanges(0.1f, 0.9f, 0.2f, 0.8f);
    ASSERT_EQ(mesh.Build(), 1);
    ASSERT_EQ(mesh.GetVertexCount(), 4);
    ASSERT_EQ(mesh.GetTriangleCount(), 2);
    const CMeshVertex2D* v = mesh.GetVertices();
    // Corners run top left, bottom left, bottom right, top right, so y = 20 pairs with v = 0.2.
    const struct {
        CFPoint position, uv;
    } expected[4] = {{{10, 20}, {0.1f, 0.2f}}, {{10, 60}, {0.1f, 0.8f}}, {{50, 60}, {0.9f, 0.8f}}, {{50, 20}, {0.9f, 0.2f}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].position, expected[i].position) << i;
        EXPECT_NEAR(v[i].uv.x, expected[i].uv.x, 1e-6f) << i;
        EXPECT_NEAR(v[i].uv.y, expected[i].uv.y, 1e-6f) << i;
    }
    const uint32_t* t = mesh.GetTriangles();
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way.
    EXPECT_EQ(std::vector<uint32_t>(t, t + 6), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
}
