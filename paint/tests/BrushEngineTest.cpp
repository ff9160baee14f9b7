/*
 * Checks the brush from its stamp to finished strokes. BuildStamp makes the base stamp from the
 * brush's settings, PrepareDab derives from it the dab for one position, direction and pressure,
 * and GetDab shows the result. Later tests stroke whole curves with such dabs and read the image.
 * Stamps with an aspect or angle go through the GL renderer when one is set and through the CPU
 * otherwise, so the renderer is shared state that decides which path a test takes.
 */
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/MaskImage.h"
#include "geometry/ShapeSet.h"
#include "geometry/StrokeShapeOutlines.h"
#include "geometry/tests/GLFixture.h"
#include "media/ImageFile.h"
#include "model/BrushDecoration.h"
#include "model/Curver.h"
#include "model/DecorationSet.h"
#include "model/Scene.h"
#include "paint/BrushSegment.h"
#include "paint/PaintBrush.h"
#include "paint/StampTransformer.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// Returns a copy, so that a dab can still be compared after another PrepareDab has changed what
// GetDab shows.
std::vector<DWORD> Bytes(const CArgbImage& img)
{
    return std::vector<DWORD>(img.pixels, img.pixels + img.PixelCount());
}

// Takes x and y as buffer columns and rows from 0, not as coordinates in img.rect, which starts at
// negative values for a centred stamp.
int Alpha(const CArgbImage& img, int x, int y)
{
    return static_cast<int>(img.pixels[y * img.Width() + x] >> 24);
}

// A failed ASSERT here leaves just this helper; the calling test runs on without the picture.
void SavePicture(const std::string& path, int w, int h, const std::vector<DWORD>& pixels)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    CImageFile file;
    ASSERT_TRUE(file.Save(path, 0, 0, w, h, pixels.data()));
}

}  // namespace

TEST(BrushEngine, WidthOneIsASingleOpaquePixel)
{
    // A width below 1 still gives one full pixel. It has no clear frame and its rect starts at 0,
    // unlike the wider stamps below.
    for (float width : {1.0f, 0.5f}) {
        CPaintBrush brush;
        brush.width = width;
        brush.BuildStamp();
        const CArgbImage& dab = brush.GetDab();
        ASSERT_EQ(dab.Width(), 1) << width;
        ASSERT_EQ(dab.Height(), 1);
        EXPECT_EQ(dab.rect.left, 0);
        EXPECT_EQ(dab.rect.top, 0);
        EXPECT_EQ(dab.pixels[0] >> 24, 255u);
        EXPECT_FALSE(brush.StampBuiltOnGL());
    }
}

TEST(BrushEngine, RoundStampHasAFrameAndFadesOut)
{
    CPaintBrush brush;
    brush.width = 16.0f;
    brush.BuildStamp();
    const CArgbImage& dab = brush.GetDab();
    // The 16 pixels of the brush plus a clear frame of one pixel on each side make 18, and
    // centring puts the left and top at -9.
    ASSERT_EQ(dab.Width(), 18);
    ASSERT_EQ(dab.Height(), 18);
    EXPECT_EQ(dab.rect.left, -9);
    EXPECT_EQ(dab.rect.top, -9);
    for (int i = 0; i < 18; ++i) {
        ASSERT_EQ(Alpha(dab, i, 0), 0);
        ASSERT_EQ(Alpha(dab, i, 17), 0);
        ASSERT_EQ(Alpha(dab, 0, i), 0);
        ASSERT_EQ(Alpha(dab, 17, i), 0);
    }
    EXPECT_GE(Alpha(dab, 8, 8), 230);
    EXPECT_EQ(dab.pixels[8 * 18 + 8] & 0xFFFFFF, brush.colour.color & 0xFFFFFF);
    // Along the middle row the alpha falls towards the rim; beyond distance 8 it is 0.
    for (int x = 9; x < 16; ++x) EXPECT_GE(Alpha(dab, x, 9), Alpha(dab, x + 1, 9)) << x;
    for (int y = 1; y < 17; ++y)
        for (int x = 1; x < 17; ++x) {
            // Takes off the frame pixel and the half width, then moves to the pixel's centre.
            // Column 1 gives -7.5, so the corner (1, 1) is about 10.6 away and must be clear.
            const float dx = static_cast<float>(x - 1) - 8.0f + 0.5f, dy = static_cast<float>(y - 1) - 8.0f + 0.5f;
            if (std::sqrt(dx * dx + dy * dy) > 8.0f) {
                ASSERT_EQ(Alpha(dab, x, y), 0) << x << "," << y;
            }
        }
}

TEST(BrushEngine, RectangularMaskIsBuiltInRings)
{
    CPaintBrush brush;
    brush.width = 9.0f;
    brush.shape = CPaintBrush::kRectangular;
    CMaskImage mask;
    brush.RenderStampMask(mask);
    ASSERT_EQ(mask.width, 9);
    // Ring k is the square outline k pixels in from the edge. All four of its sides share one
    // value, and the values may not fall towards the middle; ring 4 is the single centre pixel.
    for (int k = 0; k <= 4; ++k) {
        const BYTE v = mask.bits[k * 9 + k];
        for (int j = k; j < 9 - k; ++j) {
            ASSERT_EQ(mask.bits[k * 9 + j], v);
            ASSERT_EQ(mask.bits[(8 - k) * 9 + j], v);
            ASSERT_EQ(mask.bits[j * 9 + k], v);
            ASSERT_EQ(mask.bits[j * 9 + 8 - k], v);
        }
        if (k > 0) {
            EXPECT_GE(v, mask.bits[(k - 1) * 9 + k - 1]);
        }
    }
}

TEST(BrushEngine, PressureSpacingFollowsTheSizeCurve)
{
    CPaintBrush brush;
    brush.width = 40.0f;
    brush.spacing = 30.0f;
    brush.pressureActive = 1;
    brush.BuildStamp();
    // The spacing is a percentage of the pressed width: 30 % of 40 is 12, and half pressure gives
    // 6. At 0.01 it would be 0.12, but a floor of one pixel holds, so a stroke always moves on.
    EXPECT_FLOAT_EQ(brush.GetDabSpacing(1.0f), 12.0f);
    EXPECT_NEAR(brush.GetDabSpacing(0.5f), 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(brush.GetDabSpacing(0.01f), 1.0f);
}

TEST(BrushEngine, OilPaintIsNeverTransformed)
{
    CPaintBrush brush;
    brush.width = 20.0f;
    brush.style = CPaintBrush::kOilPaint;
    brush.pressureActive = 1;
    brush.trackDirection = 1;
    brush.BuildStamp();
    brush.PrepareDab(0, 0, 45.0f, 0.5f);
    // Still 20 plus the frame of two, although direction 45 and pressure 0.5 were passed with both
    // kinds of tracking switched on.
    EXPECT_EQ(brush.GetDab().Width(), 22);
    EXPECT_EQ(brush.GetDab().rect.left, -11);
}

TEST(BrushEngine, PressureWithoutDirectionScalesButNeverTurns)
{
    CPaintBrush brush;
    brush.width = 20.0f;
    // A square stamp shows a turn that a round one would hide.
    brush.shape = CPaintBrush::kRectangular;
    brush.pressureActive = 1;
    brush.BuildStamp();
    brush.PrepareDab(0, 0, 45.0f, 0.5f);
    CArgbImage expected;
    TransformStamp(brush.GetBaseStamp(), expected, 0.0f, 0.5f, 0.5f);
    EXPECT_EQ(Bytes(brush.GetDab()), Bytes(expected));
    EXPECT_LT(brush.GetDab().Width(), 22);

    // Direction tracking turns it.
    brush.trackDirection = 1;
    brush.PrepareDab(0, 0, 45.0f, 0.5f);
    // The expected dab is made from the base stamp again, at half size and turned. If PrepareDab
    // worked on its own previous result, the second dab would have shrunk twice.
    TransformStamp(brush.GetBaseStamp(), expected, 45.0f, 0.5f, 0.5f);
    EXPECT_EQ(Bytes(brush.GetDab()), Bytes(expected));
}

TEST(BrushEngine, ToneAndTextureStayFixedToTheCanvas)
{
    const CTestFolder folder;
    std::vector<DWORD> pic(5 * 3);
    // All 15 pixels differ in red, from 0 to 224 in steps of 16, so a shift by a single pixel
    // shows in the dab.
    for (int i = 0; i < 15; ++i) pic[i] = 0xFF000000u | (static_cast<DWORD>(i * 16) << 16);
    SavePicture(folder.File("Pattern/tone.png"), 5, 3, pic);
    SavePicture(folder.File("Material/grain.png"), 5, 3, pic);

    // The brushes give bare file names: the tone is found under Pattern, the texture under
    // Material. With a degree of 0 the picture repeats every 5 columns and 3 rows, which the
    // positions below rely on.
    for (int kind = 0; kind < 2; ++kind) {
        CPaintBrush brush;
        brush.width = 12.0f;
        if (kind == 0) {
            brush.tone.path = "tone.png";
            brush.tone.degree = 0.0f;
            brush.tone.scale = 0;
        } else {
            brush.texture.path = "grain.png";
            brush.texture.degree = 0.0f;
        }
        brush.BuildStamp();
        brush.PrepareDab(7, 4, 0.0f, 1.0f);
        const std::vector<DWORD> at = Bytes(brush.GetDab());
        // From x 7 to 12 is one full period of 5, and from y 4 to 7 one of 3, so the dab is the
        // same. At x 8 the pattern is one column further along and the dab must differ. A pattern
        // tied to the dab would give equal bytes in all four places.
        brush.PrepareDab(12, 4, 0.0f, 1.0f);
        EXPECT_EQ(Bytes(brush.GetDab()), at) << kind;
        brush.PrepareDab(7, 7, 0.0f, 1.0f);
        EXPECT_EQ(Bytes(brush.GetDab()), at) << kind;
        brush.PrepareDab(8, 4, 0.0f, 1.0f);
        EXPECT_NE(Bytes(brush.GetDab()), at) << kind;
    }
}

TEST(BrushEngine, MissingStampBitmapFallsBackToTheShape)
{
    CPaintBrush shaped;
    shaped.width = 10.0f;
    shaped.BuildStamp();
    CPaintBrush bitmap(shaped);
    // The copy differs from the shaped brush in this id alone, so equal dabs mean that the shape
    // was used.
    bitmap.stampBitmapId = 31999;
    bitmap.BuildStamp();
    EXPECT_EQ(Bytes(bitmap.GetDab()), Bytes(shaped.GetDab()));
}

TEST(BrushEngine, ToolAndEraseMasks)
{
    CPaintBrush brush;
    brush.width = 11.0f;
    CMaskImage* tool = brush.BuildToolMask();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->width, 11);
    // x is the mask's middle, 5 of 11, unlike the stamp above, whose rect carries the offset as a
    // negative left.
    EXPECT_EQ(tool->x, 5);
    brush.BuildEraseMasks();
    CMaskImage* erase = brush.GetEraseMask();
    ASSERT_NE(erase, nullptr);
    EXPECT_EQ(erase->bits[0], 255);         // outside the round shape: keep
    EXPECT_LT(erase->bits[5 * 11 + 5], 60);  // the centre: (nearly) clear
    brush.width = 20.0f;
    // The masks are built for the width at the time of the call, so a changed width needs this
    // again before scaling.
    brush.BuildEraseMasks();
    brush.pressureActive = 1;
    brush.ScaleEraseMask(0.5f);
    ASSERT_NE(brush.GetEraseMask(), nullptr);
    // Half of 20 is 10, and the scaled mask is two pixels wider than that.
    EXPECT_EQ(brush.GetEraseMask()->width, 12);

    const auto& outline = brush.BuildCursorOutline();
    EXPECT_FALSE(outline.empty());
}

TEST(BrushEngine, OpenCurveIsStrokedWithDabsAlongIt)
{
    CBezierPath line;
    line.AddNode(10.0f, 20.0f);
    line.AddNode(90.0f, 20.0f);
    CShapeSet shapes;
    shapes.AddPath(line, 0);
    CPaintBrush brush;
    brush.width = 6.0f;
    brush.colour.color = 0xFF00FF00;
    CArgbImage image;
    image.Create({0, 0, 100, 40});
    image.Fill(0);
    StrokeShapeOutlines(shapes, brush, image, 0, POINT{0, 0});
    // Samples every 4 pixels are closer together than the 6-pixel width, so a missing run of dabs
    // shows up as a gap. The line spans x 10 to 90, and half the width reaches 3 further: rows 5
    // and 35 and column 2 must stay clear.
    for (int x = 12; x <= 88; x += 4) EXPECT_GT(Alpha(image, x, 20), 100) << x;
    EXPECT_EQ(image.pixels[20 * 100 + 50] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(Alpha(image, 50, 5), 0);
    EXPECT_EQ(Alpha(image, 50, 35), 0);
    EXPECT_EQ(Alpha(image, 2, 20), 0);
}

// Tests that need a GL renderer. They form a suite of their own because GoogleTest does not let
// TEST and TEST_F share one suite name. The plain BrushEngine tests count on there being no
// renderer.
class BrushEngineGL : public GLFixture {};

TEST_F(BrushEngineGL, AspectOrAngleTakesTheGLPath)
{
    CPaintBrush round;
    round.width = 20.0f;
    round.BuildStamp();
    EXPECT_FALSE(round.StampBuiltOnGL());

    CPaintBrush flat;
    flat.width = 20.0f;
    flat.aspect = 0.5f;
    flat.BuildStamp();
    EXPECT_TRUE(flat.StampBuiltOnGL());
    const CArgbImage& dab = flat.GetDab();
    // The quad of half side 13 squeezed to half its height.
    EXPECT_EQ(dab.Width(), 26);
    EXPECT_NEAR(dab.Height(), 13, 1);
    // Opaque in the middle, clear at the ends of the short axis.
    EXPECT_GT(Alpha(dab, 13, 6), 200);
    EXPECT_EQ(Alpha(dab, 13, 0), 0);
    // Column 1 is about 11.5 from the centre, outside the brush's radius of 10 but inside the
    // quad.
    EXPECT_EQ(Alpha(dab, 1, 6), 0);

    CPaintBrush turned;
    turned.width = 20.0f;
    turned.angle = 30.0f;
    turned.BuildStamp();
    EXPECT_TRUE(turned.StampBuiltOnGL());
    EXPECT_GT(Alpha(turned.GetDab(), turned.GetDab().Width() / 2, turned.GetDab().Height() / 2), 200);

    // Without the renderer the same stamp is drawn on the CPU, to within the filtering.
    CPaintBrush cpu(turned);
    // The renderer is global and belongs to the fixture, so it must be put back straight after the
    // build, with no ASSERT in between that could return early.
    SetGLRenderer(nullptr);
    cpu.BuildStamp();
    SetGLRenderer(renderer.get());
    EXPECT_FALSE(cpu.StampBuiltOnGL());
    // The sizes are asserted rather than expected because the loop uses one dab's extents to index
    // both.
    ASSERT_EQ(cpu.GetDab().Width(), turned.GetDab().Width());
    ASSERT_EQ(cpu.GetDab().Height(), turned.GetDab().Height());
    int worst = 0;
    for (int y = 0; y < cpu.GetDab().Height(); ++y)
        for (int x = 0; x < cpu.GetDab().Width(); ++x)
            worst = std::max(worst, std::abs(Alpha(cpu.GetDab(), x, y) - Alpha(turned.GetDab(), x, y)));
    EXPECT_LE(worst, 48);
}

TEST_F(BrushEngineGL, CursorOutlineIsDrawnAroundThePoint)
{
    CPaintBrush brush;
    brush.width = 10.0f;
    BeginImage(kWidth, kHeight);
    const auto captured = Capture([&] { brush.DrawCursorOutline(30.0f, 20.0f, 0xFFFFFFFF, 1.0f, true); });
    ASSERT_FALSE(captured.lines.empty());
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& l : captured.lines)
        for (const CFPoint& p : {l.first, l.second}) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    // The outline of a 10-pixel round stamp, centred on the point.
    EXPECT_NEAR(minX, 25.0f, 1.5f);
    EXPECT_NEAR(maxX, 35.0f, 1.5f);
    EXPECT_NEAR(minY, 15.0f, 1.5f);
    EXPECT_NEAR(maxY, 25.0f, 1.5f);
    // At twice the scale it is twice as wide.
    const auto scaled = Capture([&] { brush.DrawCursorOutline(30.0f, 20.0f, 0xFFFFFFFF, 2.0f, false); });
    // Holds the furthest distance to one side of the point, not the full width: a 10-pixel brush
    // at scale 2 is 20 across, hence about 10.
    float width = 0.0f;
    for (const auto& l : scaled.lines) width = std::max({width, std::fabs(l.first.x - 30.0f), std::fabs(l.second.x - 30.0f)});
    EXPECT_NEAR(width, 10.0f, 2.0f);
}

TEST(BrushEngine, TurnedStampWithoutTheRendererIsDrawnOnTheCPU)
{
    CPaintBrush flat;
    flat.width = 20.0f;
    flat.aspect = 0.5f;
    flat.BuildStamp();
    EXPECT_FALSE(flat.StampBuiltOnGL());
    const CArgbImage& dab = flat.GetDab();
    EXPECT_EQ(dab.Width(), 26);
    EXPECT_NEAR(dab.Height(), 13, 1);
    EXPECT_GT(Alpha(dab, 13, dab.Height() / 2), 200);
    EXPECT_EQ(Alpha(dab, 13, 0), 0);
    EXPECT_EQ(Alpha(dab, 1, dab.Height() / 2), 0);

    // A quarter turn stands the squeezed stamp upright.
    CPaintBrush upright(flat);
    upright.angle = 90.0f;
    upright.BuildStamp();
    // The flat stamp's 26 by 13 changes places to 13 by 26.
    EXPECT_NEAR(upright.GetDab().Width(), 13, 1);
    EXPECT_EQ(upright.GetDab().Height(), 26);
}

TEST_F(BrushEngineGL, BrushDecorationStrokesAnOpenCurve)
{
    DestroyScene();
    CBezierPath path;
    path.AddNode(-30.0f, 0.0f);
    path.AddNode(30.0f, 0.0f);
    CPaintBrush brush;
    brush.colour.color = 0xFF0000FF;
    CCurver curve(path, 6, &brush);
    ASSERT_EQ(curve.GetDecorations().GetCount(), 1);
    curve.RenderDecorations();
    const CArgbImage* image = curve.GetImage();
    ASSERT_NE(image, nullptr);
    // Takes the curve's own coordinates. The path runs from -30 to 30, so rect.left and rect.top
    // must come off first to give a column and row in the buffer.
    auto at = [&](const CArgbImage& img, int x, int y) {
        return img.pixels[static_cast<std::size_t>(y - img.rect.top) * img.Width() + (x - img.rect.left)];
    };
    // Dabs along the line, nothing away from it.
    for (int x = -26; x <= 26; x += 4) EXPECT_GT(at(*image, x, 0) >> 24, 100u) << x;
    EXPECT_EQ(at(*image, 0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(at(*image, 0, image->rect.top) >> 24, 0u);

    DestroyScene();
}
