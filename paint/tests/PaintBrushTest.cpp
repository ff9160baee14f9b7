/*
 * Checks the brush settings from storage to the stamp they produce. Serialize writes and reads one
 * record whose layout depends on the file build, and a failed read must leave the brush as it was.
 * The same settings then drive tweening, curve editing, dab spacing, the dab's quad mesh and its
 * mask. Lengths follow from width, aspect and the percentage in spacing, while the curves use
 * points from 0 to 255. ChangedBrush supplies the non-default values that many of the expected
 * numbers are worked out from.
 */
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/MaskImage.h"
#include "geometry/ShapeSet.h"
#include "geometry/StrokeShapeOutlines.h"
#include "geometry/ScopedFileBuild.h"
#include "geometry/tests/ArchiveBytes.h"
#include "paint/BrushMesh.h"
#include "paint/PaintBrush.h"
#include "geometry/CurveModel.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/Folders.h"
#include "platform/MemFile.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

// Takes the brush by non-const reference because the same Serialize also loads into it.
std::vector<BYTE> StoreBrush(CPaintBrush& brush)
{
    return StoreBytes([&](CArchive& ar) { brush.Serialize(ar); });
}

// A brush whose every stored setting differs from the defaults.
CPaintBrush ChangedBrush()
{
    // The numbers matter to the tests below: width 40, spacing 55 and the colour are averaged with
    // the defaults in the tween test, and the three transparency points differ on purpose from the
    // default two.
    CPaintBrush b;
    b.shape = CPaintBrush::kRectangular;
    b.width = 40.0f;
    b.aspect = 0.5f;
    b.angle = 30.0f;
    b.spacing = 55.0f;
    b.endTransition = 20.0f;
    b.startTransition = 25.0f;
    b.transparencyCount = 3;
    b.transparencyPoints[1] = {100.0f, 200.0f};
    b.transparencyPoints[2] = {255.0f, 7.0f};
    b.stampBitmapId = 12;
    b.colour.color = 0xff123456;
    b.transparencyLineMode = 1;
    b.trackDirection = 1;
    b.shapeTexture.path = "tip.png";
    b.texture.path = "grain.png";
    b.texture.degree = 70.0f;
    b.tone.path = "dots.png";
    b.tone.scale = 0;
    b.tone.size = 150.0f;
    b.scaleTexture = 0;
    b.style = CPaintBrush::kChalk;
    b.distribute = 0.3f;
    b.density = 0.4f;
    b.name = "Chalky";
    b.alphaCurve.count = 3;
    b.alphaCurve.points[2] = {255.0f, 100.0f};
    b.alphaCurve.points[1] = {128.0f, 50.0f};
    b.sizeCurve.lineMode = 1;
    b.sizeCurve.points[1] = {255.0f, 128.0f};
    return b;
}

}  // namespace

TEST(PaintBrush, Defaults)
{
    CPaintBrush b;
    EXPECT_FLOAT_EQ(b.width, 16.0f);
    EXPECT_EQ(b.transparencyCount, 2);
    // The default transparency curve falls from 255 at its first point to 0 at x = 255, which
    // makes a dab opaque in the middle and clear at its rim.
    EXPECT_FLOAT_EQ(b.transparencyPoints[0].y, 255.0f);
    EXPECT_FLOAT_EQ(b.transparencyPoints[1].x, 255.0f);
    EXPECT_FLOAT_EQ(b.transparencyPoints[1].y, 0.0f);
    EXPECT_EQ(b.colour.type, 0);
    EXPECT_EQ(b.colour.color, 0xff0000ffu);
    EXPECT_FLOAT_EQ(b.shapeTexture.degree, 0.5f);
    EXPECT_FLOAT_EQ(b.texture.degree, 50.0f);
    EXPECT_FLOAT_EQ(b.tone.degree, 50.0f);
    EXPECT_EQ(b.tone.scale, 1);
    EXPECT_FLOAT_EQ(b.tone.size, 100.0f);
    EXPECT_EQ(b.stampBitmapId, -1);
}

TEST(PaintBrush, RoundTripKeepsEverySetting)
{
    CPaintBrush original = ChangedBrush();
    original.pressureActive = 1;
    const auto bytes = StoreBrush(original);
    CPaintBrush back;
    LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    // Storing the loaded brush again must give the same bytes, which also covers settings not
    // named below. The single checks are still needed: a setting dropped by both store and load
    // would leave the bytes equal.
    EXPECT_EQ(StoreBrush(back), bytes);
    EXPECT_EQ(back.name, "Chalky");
    EXPECT_EQ(back.alphaCurve.count, 3);
    EXPECT_FLOAT_EQ(back.alphaCurve.points[1].y, 50.0f);
    EXPECT_EQ(back.sizeCurve.lineMode, 1);
    EXPECT_EQ(back.tone.path, "dots.png");
    EXPECT_EQ(back.tone.scale, 0);
    EXPECT_FLOAT_EQ(back.texture.degree, 70.0f);
    EXPECT_EQ(back.shapeTexture.path, "tip.png");
    EXPECT_EQ(back.colour.color, 0xff123456u);
    EXPECT_FLOAT_EQ(back.spacing, 55.0f);  // stored before the angle
    EXPECT_FLOAT_EQ(back.angle, 30.0f);
    EXPECT_EQ(back.pressureActive, 0);  // never stored

    CPaintBrush copy;
    copy = original;
    EXPECT_EQ(copy.pressureActive, 1);  // but copied
    EXPECT_EQ(StoreBrush(copy), bytes);
}

// Older files lack fields; a reader keeps the brush's current values for them.
TEST(PaintBrush, OlderBuildsKeepCurrentValues)
{
    CPaintBrush stored = ChangedBrush();
    // One file build and the groups of fields its record contains. The flags steer both the
    // writing of the record and the expected values, so a field absent from the record is expected
    // at its default.
    struct Case {
        int build;
        bool transitions, direction, curves;
    };
    // Build 49 adds the two transitions; build 50 adds the track direction, two more textures and
    // a size per texture; build 51 adds a scale per texture and the two pressure curves.
    const Case cases[] = {{44, false, false, false}, {49, true, false, false}, {50, true, true, false},
                          {51, true, true, true}};
    for (const Case& c : cases) {
        // The record as a file of that build holds it.
        const auto bytes = StoreBytes([&](CArchive& ar) {
            // The record is written field by field, since the order is what is being tested.
            // Spacing comes before the angle, and swapping two floats would still load without an
            // error.
            ar << stored.shape << stored.width << stored.aspect << stored.spacing << stored.angle;
            if (c.transitions) ar << stored.endTransition << stored.startTransition;
            ar << stored.transparencyCount << stored.stampBitmapId;
            for (int i = 0; i < stored.transparencyCount; ++i)
                ar << stored.transparencyPoints[i].x << stored.transparencyPoints[i].y;
            ar << stored.transparencyLineMode;
            if (c.direction) ar << stored.trackDirection;
            auto texture = [&](const CTextureRef& ref) {
                ar << ref.degree << ref.path;
                // The size and scale depend on the build inside each texture, so the shape texture
                // of build 44 is a degree and a path and nothing more. Reading one field too many
                // would shift everything after it.
                if (c.build >= 50) ar << ref.size;
                if (c.build >= 51) ar << ref.scale;
            };
            texture(stored.shapeTexture);
            if (c.direction) {
                texture(stored.texture);
                texture(stored.tone);
            }
            ar << stored.style << stored.scaleTexture << stored.distribute << stored.density << stored.name;
            if (c.curves) {
                stored.alphaCurve.Serialize(ar);
                stored.sizeCurve.Serialize(ar);
            }
            stored.colour.Serialize(ar);
        });
        // Must be in place before the load, because Serialize chooses the fields to read by the
        // file build.
        const CScopedFileBuild build(c.build);
        CPaintBrush read;
        LoadBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); });
        // 20 is the stored value and 10 the default, so the result shows whether the field was
        // read or left alone.
        EXPECT_FLOAT_EQ(read.endTransition, c.transitions ? 20.0f : 10.0f) << c.build;
        EXPECT_EQ(read.trackDirection, c.direction ? 1 : 0) << c.build;
        EXPECT_EQ(read.texture.path, c.direction ? "grain.png" : "") << c.build;
        EXPECT_EQ(read.tone.size, c.direction ? 150.0f : 100.0f) << c.build;
        EXPECT_EQ(read.alphaCurve.count, c.curves ? 3 : 2) << c.build;
        EXPECT_EQ(read.sizeCurve.lineMode, c.curves ? 1 : 0) << c.build;
        // The name and the colour come after the optional fields, so they arrive intact only if
        // the reader skipped exactly what this build lacks.
        EXPECT_EQ(read.name, "Chalky") << c.build;
        EXPECT_EQ(read.colour.color, 0xff123456u) << c.build;
    }
}

TEST(PaintBrush, DamagedCountsFailAndKeepTheBrush)
{
    CPaintBrush stored = ChangedBrush();
    auto bytes = StoreBrush(stored);
    // The transparency count is the eighth word.
    const std::size_t countAt = 7 * 4;
    // 300 is too many points, 1 is too few for a curve with two ends, and -1 must not slip through
    // as a small number.
    for (std::int32_t bad : {300, 1, -1}) {
        auto damaged = bytes;
        // Writes the count low byte first: 300 becomes 2C 01 00 00, and -1 becomes four bytes of
        // FF. The cast to unsigned keeps the shift well defined for the negative value.
        for (int k = 0; k < 4; ++k) damaged[countAt + k] = static_cast<BYTE>(static_cast<std::uint32_t>(bad) >> (8 * k));
        CPaintBrush brush;
        brush.width = 3.0f;
        EXPECT_THROW(LoadBytes(damaged, [&](CArchive& ar) { brush.Serialize(ar); }), CArchiveException) << bad;
        // The width stands before the count in the record and was readable as 40. The brush still
        // has 3, so fields cannot be assigned while reading; the whole record has to succeed
        // first.
        EXPECT_FLOAT_EQ(brush.width, 3.0f);
        EXPECT_EQ(brush.transparencyCount, 2);
    }
    // A pressure curve of 300 points.
    CPaintBrushCurve curve;
    const auto curveBytes = StoreBytes([](CArchive& ar) { ar << std::int32_t(300); });
    EXPECT_THROW(LoadBytes(curveBytes, [&](CArchive& ar) { curve.Serialize(ar); }), CArchiveException);
    EXPECT_EQ(curve.count, 2);
    // A cut record.
    bytes.resize(bytes.size() - 3);
    CPaintBrush cut;
    EXPECT_THROW(LoadBytes(bytes, [&](CArchive& ar) { cut.Serialize(ar); }), CArchiveException);
    // The name lies well before the missing bytes, yet it is not taken over either.
    EXPECT_EQ(cut.name, "");
}

TEST(PaintBrush, TweenBlendsFloatsAndEqualCountCurves)
{
    CPaintBrush a, b = ChangedBrush();
    CPaintBrush out;
    // Halfway between the default and the changed brush: width (16 + 40) / 2 = 28, spacing (30 +
    // 55) / 2 = 42.5. Shape and name cannot be blended and stay as they were in the output brush.
    out.Tween(a, b, 0.5f);
    EXPECT_FLOAT_EQ(out.width, 28.0f);
    EXPECT_FLOAT_EQ(out.density, 0.65f);
    EXPECT_FLOAT_EQ(out.spacing, 42.5f);
    // 2 against 3 points: the curve stays as it was.
    EXPECT_EQ(out.transparencyCount, 2);
    EXPECT_FLOAT_EQ(out.transparencyPoints[1].y, 0.0f);
    EXPECT_EQ(out.shape, CPaintBrush::kElliptical);
    EXPECT_EQ(out.name, "");
    // Blue goes from 255 to 86: 255 + trunc(-84.5) = 171, or 0xAB. Rounding down instead would
    // give 170.
    EXPECT_EQ(out.colour.color, 0xff091aabu);  // per channel a + trunc(t (b - a))

    // With two points on both sides the points are blended in x and y: (255, 0) and (100, 200)
    // give (177.5, 100).
    b.transparencyCount = 2;
    out.Tween(a, b, 0.5f);
    EXPECT_FLOAT_EQ(out.transparencyPoints[1].x, 177.5f);
    EXPECT_FLOAT_EQ(out.transparencyPoints[1].y, 100.0f);
}

TEST(PaintBrush, CurveEditing)
{
    CPaintBrush b;
    b.transparencyCount = 3;
    b.transparencyPoints[1] = {128.0f, 100.0f};
    b.transparencyPoints[2] = {255.0f, 10.0f};
    // Mirroring swaps the heights from end to end while the last point stays at x = 255, so 255,
    // 100, 10 becomes 10, 100, 255.
    b.MirrorTransparencyCurve();
    EXPECT_FLOAT_EQ(b.transparencyPoints[0].y, 10.0f);
    EXPECT_FLOAT_EQ(b.transparencyPoints[1].y, 100.0f);
    EXPECT_FLOAT_EQ(b.transparencyPoints[2].y, 255.0f);
    EXPECT_FLOAT_EQ(b.transparencyPoints[2].x, 255.0f);
    b.ResetTransparencyCurve();
    b.MirrorTransparencyCurve();
    EXPECT_FLOAT_EQ(b.transparencyPoints[0].y, 0.0f);
    EXPECT_FLOAT_EQ(b.transparencyPoints[1].y, 255.0f);
    // Inverting replaces y by 255 - y, so the rising curve left by the mirroring falls again. It
    // changes heights, where mirroring changes their order.
    b.InvertTransparencyCurve();
    EXPECT_FLOAT_EQ(b.transparencyPoints[0].y, 255.0f);

    CCurveModel model;
    b.LoadTransparencyCurve(model);
    EXPECT_EQ(model.GetPointCount(), 2);
    EXPECT_FLOAT_EQ(model.GetXMax(), 255.0f);
    const CFPoint three[] = {{0, 0}, {50, 80}, {255, 255}};
    model.SetPoints(three, 3);
    // The point count comes from the model as well, so the brush goes from two points to three.
    b.SetTransparencyCurve(model);
    EXPECT_EQ(b.transparencyCount, 3);
    EXPECT_FLOAT_EQ(b.transparencyPoints[1].y, 80.0f);
}

TEST(PaintBrush, CopySettingsKeepsTheColour)
{
    CPaintBrush source = ChangedBrush();
    CPaintBrush target;
    target.colour.color = 0xff00ff00;
    // Copies the settings but leaves the target's colour alone; plain assignment, tested below,
    // takes the colour too.
    target.CopySettingsFrom(source);
    EXPECT_EQ(target.colour.color, 0xff00ff00u);
    EXPECT_FLOAT_EQ(target.width, 40.0f);
    EXPECT_EQ(target.name, "Chalky");
    target = source;
    EXPECT_EQ(target.colour.color, 0xff123456u);
}

TEST(PaintBrush, DataSettingsCreateTheFolderAndMatchAnyCase)
{
    const CTestFolder folder;
    // Makes sure that the folder is created by the save and was not there from the start.
    ASSERT_FALSE(std::filesystem::exists(GetDataFolder()));
    CPaintBrush saved = ChangedBrush();
    ASSERT_EQ(SaveDataSettings("BrushTool", saved), 1);
    EXPECT_TRUE(std::filesystem::exists(GetDataFolder() + "BrushTool.dat"));
    CPaintBrush loaded;
    // The name differs from the saved one in case, which has to work on file systems that tell
    // case apart too.
    EXPECT_EQ(LoadDataSettings("brushtool", loaded), 1);
    EXPECT_EQ(loaded.name, "Chalky");
    // Missing and damaged records leave the brush as it was.
    CPaintBrush untouched;
    EXPECT_EQ(LoadDataSettings("BlurTool", untouched), 0);
    {
        // Opening a file does not create its folder, so this relies on the save above having made
        // it. Two bytes are far too short for a brush record.
        std::FILE* f = std::fopen((GetDataFolder() + "CloneTool.dat").c_str(), "wb");
        std::fputs("xx", f);
        std::fclose(f);
    }
    EXPECT_EQ(LoadDataSettings("CloneTool", untouched), 0);
    EXPECT_FLOAT_EQ(untouched.width, 16.0f);
}

TEST(PaintBrush, PressureCurvePreparedInPercent)
{
    CPaintBrush b;
    // Evaluate takes and returns percentages, although the curve's points run from 0 to 255; the
    // default curve is the identity.
    EXPECT_NEAR(b.sizeCurve.Evaluate(50.0f), 50.0f, 1e-3f);
    // Spacing 30% of 16 pixels; half pressure through the default curve halves it.
    EXPECT_FLOAT_EQ(b.GetDabSpacing(1.0f), 4.8f);
    EXPECT_NEAR(b.GetDabSpacing(0.5f), 2.4f, 1e-4f);
    // A tenth of the pressure would give 0.48 pixels; the distance is held at 1 so that a stroke
    // always advances.
    EXPECT_FLOAT_EQ(b.GetDabSpacing(0.1f), 1.0f);
    b.width = 0.2f;  // strokes as width 1
    EXPECT_FLOAT_EQ(b.GetDabSpacing(1.0f), 1.0f);
    // Width 0.2 counts as 1, and the margin of 3 on each side makes 7.
    EXPECT_FLOAT_EQ(b.GetStampBounds().Width(), 7.0f);

    b.sizeCurve.points[1].y = 127.5f;
    // The test prepares the curve again after moving a point and before evaluating it. The new end
    // height 127.5 is half of 255, hence 50 percent.
    b.sizeCurve.Prepare();
    EXPECT_NEAR(b.sizeCurve.Evaluate(100.0f), 50.0f, 1e-3f);
}

TEST(PaintBrush, StampSpacingForOutlineStroking)
{
    CPaintBrush b;
    EXPECT_FLOAT_EQ(b.GetStampSpacing(), 4.8f);
    b.SetStampSpacing(6.0f);
    EXPECT_FLOAT_EQ(b.GetStampSpacing(), 6.0f);
    EXPECT_FLOAT_EQ(b.GetDabSpacing(1.0f), 6.0f);
    // The distance set in pixels overrides the one derived from width and spacing, but the
    // percentage itself is not rewritten.
    EXPECT_FLOAT_EQ(b.spacing, 30.0f);

    // Stroking outlines replaces the distance per outline and gives the settings back unchanged,
    // also where the 1-pixel floor applies.
    CBezierPath square;
    for (const CFPoint& p : {CFPoint(10, 10), CFPoint(110, 10), CFPoint(110, 110), CFPoint(10, 110)})
        square.AddNode(p.x, p.y);
    CShapeSet shapes;
    shapes.AddPath(square, 1);
    // 33 percent of 7 is 2.31 pixels; 33 percent of 2 is 0.66 and falls under the floor.
    for (float width : {7.0f, 2.0f}) {
        CPaintBrush brush;
        brush.width = width;
        brush.spacing = 33.0f;
        const float before = brush.GetStampSpacing();
        CArgbImage target;
        StrokeShapeOutlines(shapes, brush, target, 0, POINT{0, 0});
        // Compared exactly, not within float tolerance: turning pixels into a percentage and back
        // could alter the last bits and would fail here.
        EXPECT_EQ(brush.spacing, 33.0f) << width;
        EXPECT_EQ(brush.GetStampSpacing(), before) << width;
    }

    CArgbImage image;
    float carried = 0.0f;
    const float full[2] = {1.0f, 1.0f};
    // The result is the segment's direction in degrees, with y pointing down: straight down is 90
    // and to the left is 180. A segment of no length has no direction and returns the angle passed
    // in, 42 in the last call.
    EXPECT_FLOAT_EQ(b.StrokeSegment(image, 0, {0, 0}, {0, 10}, true, carried, 0.0f, full), 90.0f);
    EXPECT_NEAR(b.StrokeSegment(image, 0, {10, 10}, {0, 10}, false, carried, 90.0f, full), 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(b.StrokeSegment(image, 0, {3, 3}, {3, 3}, false, carried, 42.0f, full), 42.0f);
}

TEST(PaintBrush, StampBounds)
{
    CPaintBrush b;
    EXPECT_FLOAT_EQ(b.GetStampBounds().Width(), 22.0f);  // 16 + 2 x 3
    EXPECT_FLOAT_EQ(b.GetStampBounds().Height(), 22.0f);
    b.aspect = 0.5f;
    // The aspect scales the margin along with the width: 22 * 0.5 = 11, not 8 + 6 = 14.
    EXPECT_FLOAT_EQ(b.GetStampBounds().Height(), 11.0f);
    b.aspect = 1.0f;
    b.angle = 45.0f;
    // A square of side 22 turned by 45 degrees needs its diagonal as the box width, about 31.1.
    EXPECT_NEAR(b.GetStampBounds().Width(), 22.0f * 1.41421356f, 1e-3f);
}

TEST(BrushMesh, DabQuadWithFlippedTextureRange)
{
    CPaintBrush b;
    b.aspect = 0.5f;
    b.angle = 90.0f;
    CBrushMesh mesh(b);
    mesh.SetTexRange(0.1f, 0.9f, 0.2f, 0.8f);
    ASSERT_EQ(mesh.Build(), 1);
    ASSERT_EQ(mesh.GetVertexCount(), 4);
    ASSERT_EQ(mesh.GetTriangleCount(), 2);
    const CMeshVertex2D* v = mesh.GetVertices();
    EXPECT_NEAR(v[0].position.x, 5.5f, 1e-4f);  // (-11, -5.5) turned a quarter
    EXPECT_NEAR(v[0].position.y, -11.0f, 1e-4f);
    EXPECT_NEAR(v[0].uv.x, 0.1f, 1e-6f);
    // The first corner gets the low u but the high v, and the opposite corner the reverse, so the
    // texture's v range runs against the quad's y axis.
    EXPECT_NEAR(v[0].uv.y, 0.8f, 1e-6f);
    EXPECT_NEAR(v[2].uv.x, 0.9f, 1e-6f);
    EXPECT_NEAR(v[2].uv.y, 0.2f, 1e-6f);
    EXPECT_EQ(v[3].tag, -1);
    const CFRect bounds = b.GetStampBounds();
    EXPECT_NEAR(bounds.Width(), 11.0f, 1e-4f);
    EXPECT_NEAR(bounds.Height(), 22.0f, 1e-4f);
    mesh.MoveTo({100.0f, 50.0f});
    // Moving twice to the same place must not add the offset twice: 5.5 + 100 = 105.5 and -11 + 50
    // = 39. The vertex pointer taken before the moves is read again below, so the vertices are
    // updated in place.
    mesh.MoveTo({100.0f, 50.0f});  // from the built quad, not from the last place
    EXPECT_NEAR(v[0].position.x, 105.5f, 1e-4f);
    EXPECT_NEAR(v[0].position.y, 39.0f, 1e-4f);
    const uint32_t* t = mesh.GetTriangles();
    // Both triangles share the diagonal between corners 0 and 2.
    EXPECT_EQ(std::vector<uint32_t>(t, t + 6), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
}

TEST(StampMask, ByShapeAndCurve)
{
    CPaintBrush b;
    CMaskImage mask;
    b.RenderStampMask(mask);
    ASSERT_EQ(mask.width, 16);
    // Captures the mask by reference and reads its width on every call, so it stays right after
    // the mask is rendered again at another size.
    auto at = [&](int row, int col) { return static_cast<int>(mask.bits[row * mask.width + col]); };
    // Pixel centres lie half a pixel from the mask's middle at 8, so this one is 0.7071 away. The
    // corner is about 10.6 away, beyond the radius of 8, and gets 0.
    EXPECT_EQ(at(7, 7), 232);  // 255 (1 - 0.7071 / 8)
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(0, 7), 15);   // 7.52 from the centre
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) ASSERT_EQ(at(i, j), at(15 - i, 15 - j));

    b.shape = CPaintBrush::kRectangular;
    b.RenderStampMask(mask);
    // A rectangular dab fades in square rings: 255 * (1 - 7/8) = 31.9, cut to 31. One ring out
    // from the middle gives 255 * 7/8 = 223.
    EXPECT_EQ(at(0, 0), 31);   // ring 0 at distance 7 of 8
    EXPECT_EQ(at(0, 9), 31);
    EXPECT_EQ(at(7, 7), 255);  // ring 7 at distance 0
    EXPECT_EQ(at(8, 8), 255);
    EXPECT_EQ(at(6, 7), 223);

    b.width = 1.0f;
    b.shape = CPaintBrush::kElliptical;
    b.RenderStampMask(mask);
    ASSERT_EQ(mask.width, 1);
    // A single pixel is its own centre and must be fully opaque, or the thinnest strokes would
    // vanish.
    EXPECT_EQ(mask.bits[0], 255);
    // A stamp bitmap that this program does not have takes the shape.
    b.width = 6.0f;
    b.stampBitmapId = 3;
    b.RenderStampMask(mask);
    EXPECT_EQ(mask.width, 6);
    EXPECT_GT(mask.bits[2 * 6 + 2], 0);
}
