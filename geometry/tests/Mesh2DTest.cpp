/*
 * Checks how a mesh stores vertices and triangles, without drawing. Vertices are appended by value
 * or through a slot, each way with its own growth step, while SetData replaces the contents with
 * arrays the mesh then owns.
 */
#include "geometry/Mesh2D.h"

#include <gtest/gtest.h>

TEST(Mesh2D, VertexArraysGrowByTheirSteps)
{
    CMesh2D byValue;
    CMesh2D bySlot;
    // 257 is the first count that no longer fits one step of 256, so byValue grows to 512, while
    // bySlot still fits in its first 1024.
    for (int i = 0; i < 257; ++i) {
        EXPECT_EQ(byValue.AddVertex({static_cast<float>(i), 1}, {0.5f, 0.25f}, -1), i);
        CMeshVertex2D* slot = nullptr;
        EXPECT_EQ(bySlot.AddVertexSlot(&slot), i);
        ASSERT_NE(slot, nullptr);
        // The slot points into the mesh's array, so it is filled before the next call can move
        // that array.
        slot->position = {static_cast<float>(i), 2};
    }
    EXPECT_EQ(byValue.GetVertexCapacity(), 512);
    EXPECT_EQ(bySlot.GetVertexCapacity(), 1024);
    EXPECT_EQ(byValue.GetVertexCount(), 257);
    // Growing keeps what was there.
    EXPECT_EQ(byValue.GetVertices()[200].position, CFPoint(200, 1));
    EXPECT_EQ(byValue.GetVertices()[200].uv, CFPoint(0.5f, 0.25f));
    EXPECT_EQ(byValue.GetVertices()[200].tag, -1);
    EXPECT_EQ(bySlot.GetVertices()[256].position, CFPoint(256, 2));
    EXPECT_EQ(bySlot.GetVertices()[256].tag, 0);
}

TEST(Mesh2D, SetDataAdoptsThirtyTwoBitTriangles)
{
    CMesh2D mesh;
    mesh.AddVertex({0, 0}, {}, 0);
    auto vertices = std::make_unique<CMeshVertex2D[]>(3);
    auto triangles = std::make_unique<uint32_t[]>(3);
    // These indices exceed the three vertices, which is fine as nothing is drawn. In 16 bits they
    // would become 4464 and 0.
    triangles[0] = 70000;
    triangles[1] = 65536;
    triangles[2] = 2;
    const CMeshVertex2D* v = vertices.get();
    mesh.SetData(std::move(vertices), 3, std::move(triangles), 1);
    // The same address shows that the array was adopted, not copied; the count of 3 shows that the
    // earlier vertex is gone.
    EXPECT_EQ(mesh.GetVertices(), v);
    EXPECT_EQ(mesh.GetVertexCount(), 3);
    EXPECT_EQ(mesh.GetTriangleCount(), 1);
    EXPECT_EQ(mesh.GetTriangles()[0], 70000u);
    EXPECT_EQ(mesh.GetTriangles()[1], 65536u);
    // Appending after SetData grows from the adopted count.
    EXPECT_EQ(mesh.AddVertex({1, 1}, {}, 0), 3);
    EXPECT_EQ(mesh.GetVertexCapacity(), 3 + 256);
}
