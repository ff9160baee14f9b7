/*
 * Renders fills into small targets and compares pixels: plain colours, gradients, tiled or scaled
 * pictures, textures read as byte masks, and masks made from shapes. Pictures are first saved as
 * files in a test folder, so loading is covered too, while the tiling cases pass pixel arrays
 * straight in. Index-valued pictures let a target pixel name the source pixel it came from. The
 * status bar case swaps the installed handlers and has to put them back before its counters go out
 * of scope.
 */
#include "paint/FillRender.h"

#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/ShapeSet.h"
#include "geometry/MaskImage.h"
#include "media/ImageFile.h"
#include "paint/FillStyle.h"
#include "paint/Gradient.h"
#include "paint/ImageFill.h"
#include "paint/TextureEffectRegistry.h"
#include "platform/MessageBox.h"
#include "platform/TestFolder.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Marks the first pixel, so a test can see whether the texture effect ran.
class CMarkTexture : public CTextureEffect {
public:
    void Serialize(CArchive&) override {}
    void CopyFrom(const CTextureEffect&) override {}
    bool IsEqual(const CTextureEffect& o) const override { return dynamic_cast<const CMarkTexture*>(&o) != nullptr; }
    void Apply(CArgbImage& image) override
    {
        // An image without pixels has no first pixel to mark.
        if (image.PixelCount()) image.pixels[0] = 0xDEADBEEF;
    }
};

// Gives the fill the marking effect. The function-local static registers the name on the first
// call only, however many tests use it. A failed ASSERT_TRUE leaves just this helper, not the
// calling test.
void UseMarkEffect(CFillStyle& fill)
{
    static const bool once = [] {
        GetTextureEffectRegistry().Add("MarkTexture", [] { return std::unique_ptr<CTextureEffect>(new CMarkTexture); });
        return true;
    }();
    (void)once;
    ASSERT_TRUE(fill.textureEffect.SetName("MarkTexture"));
}

// The non-zero default filler tells pixels that were never written from pixels rendered as
// transparent 0.
CArgbImage Target(int w, int h, DWORD fill = 0x11111111)
{
    CArgbImage image;
    image.Create(RECT{0, 0, w, h});
    image.Fill(fill);
    return image;
}

// Pixel values 0xFF000000 + index, so tiles can be read back as picture indices.
std::vector<DWORD> IndexPicture(int w, int h)
{
    std::vector<DWORD> p(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = 0xFF000000u + static_cast<DWORD>(i);
    return p;
}

// Creates the missing parent folders, then writes the picture. It returns void because ASSERT_TRUE
// needs that.
void SavePicture(const std::string& path, int w, int h, const std::vector<DWORD>& pixels)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    CImageFile file;
    ASSERT_TRUE(file.Save(path, 0, 0, w, h, pixels.data()));
}

// The layout number is stored in the image content, and a new fill has no content, so SetImageFile
// has to come before the cast. The reference cast throws std::bad_cast if the content is of
// another class.
CFillStyle ImageFill(const std::string& path, int layout)
{
    CFillStyle fill;
    fill.type = CFillStyle::kImage;
    fill.SetImageFile(path);
    dynamic_cast<CImageFill&>(*fill.GetContent()).adjust.fillStyle = layout;
    return fill;
}

}  // namespace

TEST(FillRenderTest, ColourAndGradientFills)
{
    CFillStyle colour;
    colour.color = 0x80102030;
    CArgbImage t = Target(10, 10);
    RenderFillSimple(colour, t);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(t.pixels[i], 0x80102030u);
    UseMarkEffect(colour);
    RenderFillSimple(colour, t);
    EXPECT_EQ(t.pixels[0], 0xDEADBEEFu);  // the effect runs after the fill
    EXPECT_EQ(t.pixels[1], 0x80102030u);

    // A colour fill keeps its gradient; switching the type renders it.
    CGradient ramp;
    ramp.kind = 1;
    CFillStyle kept;
    kept.SetGradient(ramp);
    RenderFillSimple(kept, t);
    // The type is still the default colour type here, so the stored gradient must not show.
    EXPECT_EQ(t.pixels[55], kept.color);
    kept.type = CFillStyle::kGradient;
    RenderFillSimple(kept, t);
    const auto expected = RenderGradient(10, 10, ramp);
    EXPECT_TRUE(std::equal(t.pixels, t.pixels + 100, expected.get()));

    // A gradient fill holding an image content renders the default ramp.
    CFillStyle odd;
    // Changing the type after the content is set produces the mismatch: gradient type, image
    // content.
    odd.type = CFillStyle::kImage;
    odd.SetImageFile("/nowhere/x.png");
    odd.type = CFillStyle::kGradient;
    RenderFillSimple(odd, t);
    const auto defaults = RenderGradient(10, 10, CGradient());
    EXPECT_TRUE(std::equal(t.pixels, t.pixels + 100, defaults.get()));
}

TEST(FillRenderTest, ImageFills)
{
    CTestFolder folder;
    const std::string path = folder.File("pics/tile.png");
    SavePicture(path, 3, 2, IndexPicture(3, 2));

    CArgbImage t = Target(7, 5);
    RenderFill(ImageFill(path, 1), t, true);
    // The 3 x 2 picture repeats from the top left: target pixel (4, 3) shows index (3 % 2) * 3 + 4
    // % 3 = 4. The low byte alone holds the index.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) ASSERT_EQ(t.pixels[y * 7 + x] & 0xFF, static_cast<DWORD>((y % 2) * 3 + x % 3));

    // A missing picture renders transparent.
    RenderFill(ImageFill(folder.File("pics/missing.png"), 1), t, true);
    // The target still held the tiles of the previous render, so zeros prove that a missing
    // picture overwrites it. An unreadable one leaves the target alone, as a later test shows.
    for (int i = 0; i < 35; ++i) ASSERT_EQ(t.pixels[i], 0u);

    // Full screen: the picture scaled to the target (a flat picture stays flat).
    SavePicture(folder.File("pics/flat.png"), 4, 4, std::vector<DWORD>(16, 0xFF336699));
    RenderFill(ImageFill(folder.File("pics/flat.png"), 0), t, true);
    for (int i = 0; i < 35; ++i) ASSERT_EQ(t.pixels[i], 0xFF336699u);
}

TEST(FillRenderTest, TilingLayouts)
{
    // Expected columns and rows follow from where a tile edge is anchored. From the right, column
    // 0 of 7 lies 7 before the edge, and -7 modulo 3 is 2. Centred, the first tile starts at (7 -
    // 3) / 2 = 2, so column 0 shows picture column 1. Layout 2 anchors bottom left and layout 4
    // top right.
    const std::vector<DWORD> pic = IndexPicture(3, 2);
    struct Case {
        int layout;
        std::vector<int> cols, rows;
    };
    const Case cases[] = {
        {1, {0, 1, 2, 0, 1, 2, 0}, {0, 1, 0, 1, 0}},  // from the top-left corner
        {3, {2, 0, 1, 2, 0, 1, 2}, {1, 0, 1, 0, 1}},  // from the bottom-right corner
        {5, {1, 2, 0, 1, 2, 0, 1}, {1, 0, 1, 0, 1}},  // centred
        {2, {0, 1, 2, 0, 1, 2, 0}, {1, 0, 1, 0, 1}},
        {4, {2, 0, 1, 2, 0, 1, 2}, {0, 1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        CArgbImage t = Target(7, 5);
        TileTexture(c.layout, pic.data(), 3, 2, t);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(t.pixels[y * 7 + x] & 0xFF, static_cast<DWORD>(c.rows[y] * 3 + c.cols[x]))
                    << c.layout << " " << x << " " << y;
    }

    // Layout 6 reverses every second tile, so neighbouring tiles meet at equal pixels: 0 1, 1 0, 0
    // 1.
    const std::vector<DWORD> two = IndexPicture(2, 1);
    CArgbImage mirror = Target(6, 1);
    TileTexture(6, two.data(), 2, 1, mirror);
    const DWORD expected[6] = {0, 1, 1, 0, 0, 1};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(mirror.pixels[x] & 0xFF, expected[x]);

    // A picture larger than the target is cut from its top-left corner.
    const std::vector<DWORD> large = IndexPicture(5, 4);
    // The anchor makes no difference here: all six layouts show index y * 5 + x, where 5 is the
    // picture's row length.
    for (int layout = 1; layout <= 6; ++layout) {
        CArgbImage small = Target(3, 2);
        TileTexture(layout, large.data(), 5, 4, small);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) ASSERT_EQ(small.pixels[y * 3 + x] & 0xFF, static_cast<DWORD>(y * 5 + x));
    }
}

TEST(FillRenderTest, TextureFolders)
{
    CTestFolder folder;
    // Only the red byte differs between these pixels, and it is the value expected in the mask.
    std::vector<DWORD> pic = {0xFF100000, 0xFF200000, 0xFF300000, 0xFF400000};
    SavePicture(folder.File("Pattern/tex.png"), 2, 2, pic);
    SavePicture(folder.File("secret.png"), 2, 2, pic);

    // A stored path that no longer exists is looked for by its name in the pattern folder.
    auto mask = LoadTextureFromFolders("C:\\old\\place\\tex.png", 0.0f, 11, 1.0f, false);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(std::vector<BYTE>(mask->bits, mask->bits + 4), (std::vector<BYTE>{0x10, 0x20, 0x30, 0x40}));
    // The last argument inverts the mask: 255 - 0x10 = 0xEF.
    mask = LoadTextureFromFolders("/old/tex.png", 0.0f, 11, 1.0f, true);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->bits[0], 0xEF);
    // Scaled, the rows run in reverse; with an amount the bytes gain.
    mask = LoadTextureFromFolders("/old/tex.png", 1.0f, 11, 2.0f, false);
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->width, 4);
    EXPECT_EQ(mask->bits[0], 0x60);   // picture row 1, doubled
    EXPECT_EQ(mask->bits[15], 0x40);  // picture row 0, column 1, doubled

    // These names either hold no file name or lead to secret.png, which does exist, but one level
    // above the pattern folder. Null shows that the folder parts of a stored path are not followed
    // from there.
    for (const char* name : {"", "..", "/old/..", "C:\\x\\.", "../../secret.png", "../Pattern/../secret.png"})
        EXPECT_EQ(LoadTextureFromFolders(name, 0.0f, 11, 1.0f, false), nullptr) << name;
    EXPECT_EQ(LoadTextureFromFolders("/old/tex.png", 0.0f, 0, 1.0f, false), nullptr);  // not a material
}

TEST(FillRenderTest, UnreadablePictureIsReportedOnceInTheStatusBar)
{
    CTestFolder folder;
    const std::string path = folder.File("pics/bad.png");
    std::filesystem::create_directories(folder.File("pics"));
    // The file exists but holds plain text, so opening works and decoding fails, unlike with a
    // missing picture.
    std::ofstream(path) << "this is no picture";
    // Reports are remembered per run; clearing them keeps earlier tests from hiding the one
    // expected here.
    ResetFileErrorReports();
    int boxes = 0, reports = 0;
    // Counting instead of showing a box also keeps the test from waiting for a user.
    const MessageBoxHandler oldBox = SetMessageBoxHandler([&](void*, const std::string&, const std::string&, UINT) {
        ++boxes;
        return IDOK;
    });
    const StatusTextSink oldSink = SetStatusTextSink([&](const std::string&) { ++reports; });

    CFillStyle fill = ImageFill(path, 1);
    UseMarkEffect(fill);
    CArgbImage t = Target(4, 4, 0x22222222);
    // The second render fails in the same way but must not add a second report.
    RenderFill(fill, t, true);
    RenderFill(fill, t, true);
    EXPECT_EQ(GetStatusText(), path + " could not read!");
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(t.pixels[0], 0x22222222u);  // target unchanged, the effect skipped
    // The texture loader meets the same bad file and returns null, and the count stays at 1.
    EXPECT_EQ(LoadTextureFromFolders(path, 0.0f, 11, 1.0f, false), nullptr);
    EXPECT_EQ(reports, 1);

    // Both lambdas hold references to local counters, so the old handlers must be back before the
    // test returns. The checks above use EXPECT, which lets a failing run still get here.
    SetStatusTextSink(oldSink);
    SetMessageBoxHandler(oldBox);
    ResetFileErrorReports();
}

TEST(FillRenderTest, ShapeMasks)
{
    CTestFolder folder;
    CShapeSet empty;
    // With neither an outline nor a mask picture there is nothing to build, and the result is
    // null.
    EXPECT_EQ(CreateShapeMask(empty, RECT{0, 0, 8, 8}, 0, "", 0.0f), nullptr);

    // No outline but a mask picture: 255 times the picture.
    SavePicture(folder.File("Material/half.png"), 1, 1, {0xFF800000});
    // Only the name half.png counts; it is found in the Material folder. The byte becomes 255 *
    // 128 >> 8 = 127.
    auto plain = CreateShapeMask(empty, RECT{0, 0, 8, 8}, 0, "C:\\m\\half.png", 0.0f);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->bits[0], (255 * 0x80) >> 8);

    CBezierPath square;
    for (auto [x, y] : {std::pair{10, 10}, {20, 10}, {20, 20}, {10, 20}}) square.AddNode(float(x), float(y));
    square.SetClosed(1);
    CShapeSet shape;
    shape.AddPath(square, 1);
    auto hard = CreateShapeMask(shape, RECT{0, 0, 30, 30}, 0, "", 0.0f);
    ASSERT_NE(hard, nullptr);
    // The square spans 10 to 20 both ways: (15, 15) is inside, while (2, 2) and (25, 15) are
    // outside.
    EXPECT_EQ(hard->bits[15 * 30 + 15], 255);
    EXPECT_EQ(hard->bits[2 * 30 + 2], 0);
    EXPECT_EQ(hard->bits[15 * 30 + 25], 0);
    // A softness of 3 leaves the pixel on the left edge, (10, 15), strictly between empty and
    // full.
    auto soft = CreateShapeMask(shape, RECT{0, 0, 30, 30}, 3, "", 0.0f);
    ASSERT_NE(soft, nullptr);
    EXPECT_GT(soft->bits[15 * 30 + 10], 0);
    EXPECT_LT(soft->bits[15 * 30 + 10], 255);
    // The rectangle may cover only part of the shape: bytes outside it stay 0.
    auto part = CreateShapeMask(shape, RECT{15, 15, 40, 40}, 0, "", 0.0f);
    EXPECT_EQ(part->bits[0], 255);
    EXPECT_EQ(part->bits[24 * 25 + 24], 0);
}
