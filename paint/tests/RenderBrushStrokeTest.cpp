// Outlines stroked with brush dabs through OpenGL, and the textured rectangle quad drawn for real.

#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/GLTexture.h"
#include "geometry/ShapeSet.h"
#include "geometry/tests/GLFixture.h"
#include "paint/BrushMesh.h"
#include "paint/PaintBrush.h"
#include "paint/RectMesh.h"
#include "paint/RenderBrushStroke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class RenderBrushStrokeTest : public GLFixture {};

void AddPolyline(CShapeSet& shapes, std::initializer_list<CFPoint> points, int closed)
{
    CBezierPath path;
    for (const CFPoint& p : points) path.AddNode(p.x, p.y);
    shapes.AddPath(path, closed);
}

DWORD At(const CArgbImage& image, int x, int y)
{
    return image.pixels[static_cast<std::size_t>(y - image.rect.top) * image.Width() + (x - image.rect.left)];
}

// The distance from p to the segment a-b.
float SegmentDistance(const CFPoint& p, const CFPoint& a, const CFPoint& b)
{
    const CFPoint ab = b - a, ap = p - a;
    const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    return (p - (a + ab * t)).Length();
}

// Each colour channel within `tolerance` of rgb's: the frame rounds the premultiplied colour.
bool NearColour(DWORD pixel, DWORD rgb, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

}  // namespace

TEST_F(RenderBrushStrokeTest, DabsAreSpacedEquallyFromTheOutlinesStart)
{
    CShapeSet shapes;
    AddPolyline(shapes, {{10.0f, 20.0f}, {110.0f, 20.0f}}, 0);  // length 100
    CPaintBrush brush;
    brush.width = 10.0f;
    brush.spacing = 30.0f;  // 3 pixels: 33 dabs, 100 / 33 apart
    CBrushMesh mesh(brush);
    mesh.Build();
    BeginImage(128, 40);
    int drawn = 0;
    const auto captured = Capture([&] { drawn = DrawDabsAlongPaths(shapes, brush, mesh, CFPoint(0.0f, 0.0f)); }, 40);
    EXPECT_EQ(drawn, 33);
    ASSERT_EQ(captured.polygonVertices.size(), 66u);  // two triangles a dab
    auto centre = [&](std::size_t dab) {
        // The two triangles share the quad's diagonal: their six corners average to its centre.
        CFPoint sum(0.0f, 0.0f);
        for (std::size_t t = 2 * dab; t < 2 * dab + 2; ++t)
            for (const CFPoint& v : captured.polygonVertices[t]) sum = sum + v;
        return sum * (1.0f / 6.0f);
    };
    EXPECT_NEAR(centre(0).x, 10.0f, 0.01f);
    EXPECT_NEAR(centre(0).y, 20.0f, 0.01f);
    EXPECT_NEAR(centre(1).x, 10.0f + 100.0f / 33.0f, 0.05f);
    EXPECT_NEAR(centre(32).x, 10.0f + 32.0f * 100.0f / 33.0f, 0.05f);

    // An outline shorter than the spacing gets no dab.
    CShapeSet shortLine;
    AddPolyline(shortLine, {{10.0f, 20.0f}, {12.0f, 20.0f}}, 0);
    EXPECT_EQ(DrawDabsAlongPaths(shortLine, brush, mesh, CFPoint(0.0f, 0.0f)), 0);
}

TEST_F(RenderBrushStrokeTest, OverlappingDabsGatherAlphaAsOverAndKeepTheirColour)
{
    CShapeSet shapes;
    AddPolyline(shapes, {{20.0f, 20.0f}, {30.0f, 20.0f}}, 0);  // two dabs, at x 20 and 25
    CPaintBrush brush;
    brush.width = 10.0f;
    brush.spacing = 50.0f;
    // Half transparent all over the stamp.
    brush.transparencyPoints[0] = CFPoint(0.0f, 128.0f);
    brush.transparencyPoints[1] = CFPoint(255.0f, 128.0f);
    brush.transparencyCount = 2;
    brush.transparencyLineMode = 1;
    CFillStyle fill;
    fill.color = 0xFF3366CC;
    CArgbImage image;
    image.Create({0, 0, 48, 40});
    RenderBrushStroke(shapes, brush, fill, image);

    const int a1 = static_cast<int>(At(image, 16, 19) >> 24);  // the first dab alone
    const int a2 = static_cast<int>(At(image, 28, 19) >> 24);  // the second alone
    EXPECT_NEAR(a1, 128, 3);
    EXPECT_NEAR(a2, 128, 3);
    const int both = static_cast<int>(At(image, 22, 19) >> 24);
    EXPECT_NEAR(both, a1 + a2 * (255 - a1) / 255, 3);
    for (int x : {16, 22, 28}) EXPECT_TRUE(NearColour(At(image, x, 19), 0x3366CC, 2)) << x;
    EXPECT_EQ(At(image, 22, 30), 0u);
    EXPECT_EQ(fill.color, 0xFF3366CCu);  // read only
}

TEST_F(RenderBrushStrokeTest, ClosedOutlineCoverageFollowsTheOutline)
{
    // A square of side 20 around the origin, stroked into an image placed around it.
    CShapeSet shapes;
    const CFPoint corners[4] = {{-10.0f, -10.0f}, {10.0f, -10.0f}, {10.0f, 10.0f}, {-10.0f, 10.0f}};
    AddPolyline(shapes, {corners[0], corners[1], corners[2], corners[3]}, 1);
    CPaintBrush brush;
    brush.width = 6.0f;
    CFillStyle fill;
    fill.color = 0xFF20A040;
    CArgbImage image;
    image.Create({-22, -22, 22, 22});
    image.Fill(0xFFFFFFFF);  // every pixel is overwritten
    RenderBrushStroke(shapes, brush, fill, image);

    int covered = 0;
    for (int y = -22; y < 22; ++y)
        for (int x = -22; x < 22; ++x) {
            const CFPoint p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float d = 1e9f;
            for (int i = 0; i < 4; ++i) d = std::min(d, SegmentDistance(p, corners[i], corners[(i + 1) % 4]));
            const DWORD pixel = At(image, x, y);
            const int alpha = static_cast<int>(pixel >> 24);
            covered += alpha > 0;
            if (d <= 1.0f) {
                EXPECT_GE(alpha, 200) << x << "," << y;
                EXPECT_TRUE(NearColour(pixel, 0x20A040, 2)) << x << "," << y;
            } else if (d >= 5.0f) {
                EXPECT_EQ(pixel, 0u) << x << "," << y;
            }
        }
    // A band about the brush's width along the 80-pixel outline.
    EXPECT_GT(covered, 80 * 4);
    EXPECT_LT(covered, 80 * 9);
}

TEST_F(RenderBrushStrokeTest, WithoutARendererTheTargetStaysClear)
{
    CShapeSet shapes;
    AddPolyline(shapes, {{4.0f, 4.0f}, {20.0f, 4.0f}}, 0);
    CArgbImage image;
    image.Create({0, 0, 24, 8});
    image.Fill(0xFFFFFFFF);
    SetGLRenderer(nullptr);
    RenderBrushStroke(shapes, CPaintBrush(), CFillStyle(), image);
    SetGLRenderer(renderer.get());
    EXPECT_TRUE(std::all_of(image.pixels, image.pixels + image.PixelCount(), [](DWORD p) { return p == 0; }));
}

TEST_F(RenderBrushStrokeTest, RectMeshWithTheWholeVRangeShowsTheTextureUpsideDown)
{
    // Texel row 0 (v = 0, GL's bottom row) red, row 1 blue.
    const DWORD texels[2] = {0xFFFF0000, 0xFF0000FF};
    const GLuint texture = static_cast<GLuint>(CreateGLTexture(texels, SIZE{1, 2}, false));
    for (bool flipped : {false, true}) {
        BeginImage(16, 16);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_BLEND);
        CRectMesh mesh;
        mesh.SetRect(0.0f, 0.0f, 16.0f, 16.0f);
        mesh.SetRanges(0.0f, 1.0f, flipped ? 1.0f : 0.0f, flipped ? 0.0f : 1.0f);
        mesh.Build();
        mesh.Draw(nullptr);
        glFinish();
        const DWORD top = Pixel(8, 2, 16, 16), bottom = Pixel(8, 13, 16, 16);
        // The top edge shows v0: with (0, 1) the bottom row of the texture stands on top.
        EXPECT_EQ(top, flipped ? 0xFF0000FFu : 0xFFFF0000u) << flipped;
        EXPECT_EQ(bottom, flipped ? 0xFFFF0000u : 0xFF0000FFu) << flipped;
    }
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &texture);
}
