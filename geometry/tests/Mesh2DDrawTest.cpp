/*
 * Draws small meshes into an off-screen image and reads pixels back, then checks bounds and
 * transforms without drawing. AddQuad hands its arrays to the mesh through SetData, and the
 * fixture turns texturing and blending off so that a pixel holds exactly the colour drawn.
 * Indices, winding and pixel positions are chosen so that a wrong index or a filled wireframe
 * changes a sampled pixel.
 */
#include "geometry/AffineMatrix.h"
#include "geometry/Mesh2D.h"
#include "geometry/ObjectTransform.h"
#include "geometry/tests/GLFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Two triangles covering [x0, x1) x [y0, y1).
void AddQuad(CMesh2D& mesh, float x0, float y0, float x1, float y1)
{
    auto v = std::make_unique<CMeshVertex2D[]>(4);
    v[0].position = {x0, y0};
    v[1].position = {x0, y1};
    v[2].position = {x1, y1};
    v[3].position = {x1, y0};
    auto t = std::make_unique<uint32_t[]>(6);
    // Both triangles share the diagonal from vertex 0 to vertex 2, which the wireframe test looks
    // for. SetData takes the number of triangles, 2, not of indices.
    const uint32_t order[6] = {0, 1, 2, 2, 3, 0};
    std::copy(order, order + 6, t.get());
    mesh.SetData(std::move(v), 4, std::move(t), 2);
}

class Mesh2DDrawTest : public GLFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the GL calls below need a current context.
        GLFixture::SetUp();
        BeginImage(kWidth, kHeight);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
    }
};

} // namespace

TEST_F(Mesh2DDrawTest, DrawsInTheGivenColourOrOpaqueWhite)
{
    CMesh2D mesh;
    AddQuad(mesh, 4, 4, 12, 12);
    mesh.Draw(nullptr);
    EXPECT_EQ(Pixel(8, 8), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(20, 20), 0x00000000u);

    // The bytes are blue, green, red, alpha, which read as a little-endian DWORD give 0x80FF0000.
    // With blending off the alpha of 128 is stored as it is instead of mixing red with the white
    // below.
    const BYTE bgra[4] = {0, 0, 255, 128};
    DWORD colour;
    std::memcpy(&colour, bgra, 4);
    mesh.Draw(&colour);
    EXPECT_EQ(Pixel(8, 8), 0x80FF0000u);
}

TEST_F(Mesh2DDrawTest, IndicesReachPastSixtyFiveThousandVertices)
{
    CMesh2D mesh;
    for (int i = 0; i < 70001; ++i) mesh.AddVertex({0.0f, 0.0f}, {}, -1);
    // Fetched after the loop, because adding vertices can move the array.
    CMeshVertex2D* v = mesh.GetVertices();
    v[69998].position = {20, 10};
    v[69999].position = {20, 30};
    v[70000].position = {40, 30};
    // SetData takes ownership of the array it gets, and v still belongs to the mesh, so the
    // vertices are copied.
    auto copy = std::make_unique<CMeshVertex2D[]>(70001);
    std::copy(v, v + 70001, copy.get());
    auto t = std::make_unique<uint32_t[]>(3);
    // Cut to 16 bits these would be 4462, 4463 and 4464, all at (0, 0), and the triangle would
    // vanish.
    t[0] = 69998;
    t[1] = 69999;
    t[2] = 70000;
    mesh.SetData(std::move(copy), 70001, std::move(t), 1);
    mesh.Draw(nullptr);
    // The slanted side runs along y = x - 10: (22, 27) lies below it, inside the triangle, and
    // (38, 12) above it, outside.
    EXPECT_EQ(Pixel(22, 27), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(38, 12), 0x00000000u);
}

TEST_F(Mesh2DDrawTest, WireframeSetsTheBlendFunctionOnly)
{
    CMesh2D mesh;
    AddQuad(mesh, 2, 2, 30, 30);
    // Starts from a different blend function, so that the values read back must come from
    // DrawWireframe.
    glBlendFunc(GL_ONE, GL_ZERO);
    mesh.DrawWireframe(CObjectTransform(), 0xFF00FF00);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    // The diagonal of the quad is drawn, its inside is not.
    const std::vector<DWORD> frame = Frame();
    int onDiagonal = 0;
    // The diagonal crosses row 16 near x = 16; two pixels of slack on either side allow for line
    // rasterisation.
    for (int x = 14; x <= 18; ++x) onDiagonal += frame[static_cast<size_t>(16 * kWidth + x)] == 0xFF00FF00u;
    EXPECT_GE(onDiagonal, 1);
    EXPECT_EQ(frame[static_cast<size_t>(10 * kWidth + 20)], 0x00000000u);
}

TEST(Mesh2DTest, BoundsAndTransform)
{
    CMesh2D mesh;
    mesh.AddVertex({1.5f, 0.4f}, {0.25f, 0.75f}, 0);
    mesh.AddVertex({-1.5f, -2.5f}, {0.5f, 0.5f}, 0);
    // Without a transform, halves round away from zero: -1.5 gives -2, -2.5 gives -3 and 1.5 gives
    // 2, while 0.4 gives 0.
    const RECT raw = mesh.GetBounds();
    EXPECT_EQ(raw.left, -2);
    EXPECT_EQ(raw.top, -3);
    EXPECT_EQ(raw.right, 2);
    EXPECT_EQ(raw.bottom, 0);

    // Through a transform, coordinates truncate toward zero: (-2.7, 3.9) counts as (-2, 3).
    CMesh2D one;
    one.AddVertex({-1.35f, 1.95f}, {}, 0);
    CObjectTransform scaled;
    scaled.scale = {2.0f, 2.0f};
    RECT r;
    one.GetBounds(r, scaled);
    EXPECT_EQ(r.left, -2);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.right, -2);
    EXPECT_EQ(r.bottom, 3);

    CAffineMatrix move;
    move.SetTranslate({10.0f, 20.0f});
    // Positions change in place, the texture coordinates stay.
    mesh.Transform(move);
    EXPECT_EQ(mesh.GetVertices()[0].position, CFPoint(11.5f, 20.4f));
    EXPECT_EQ(mesh.GetVertices()[0].uv, CFPoint(0.25f, 0.75f));
    EXPECT_EQ(mesh.GetVertices()[1].uv, CFPoint(0.5f, 0.5f));
}
