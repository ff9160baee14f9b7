/*
 * Covers the fill style as a value: what a new one holds, how setting a picture or gradient
 * replaces its content, what equality looks at, blending, and the stored form. A fill combines a
 * type, a colour, an optional content and two optional layers, and type and content can disagree,
 * which several cases use. Storage tests write a fill to memory, change the bytes where needed and
 * load them into another fill. Byte counts cut from the end depend on the effect name being the
 * last field.
 */
#include "paint/FillLayer.h"
#include "paint/FillStyle.h"
#include "paint/Gradient.h"
#include "paint/GradientFill.h"
#include "paint/ImageFill.h"
#include "paint/TransformedFillLayer.h"

#include "geometry/ScopedFileBuild.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

namespace {

// The inner scope destroys the archive before Detach, so output it may still buffer has reached
// the file by then.
std::vector<BYTE> Store(CFillStyle& f)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        f.Serialize(ar);
    }
    return file.Detach();
}

// Takes the bytes by value and moves them into the file, so a caller can go on using its own
// vector.
void Load(CFillStyle& f, std::vector<BYTE> bytes)
{
    CMemFile file(std::move(bytes));
    CArchive ar(&file, CArchive::load);
    f.Serialize(ar);
}

// The fill must already have a content, since the pointer is dereferenced unchecked; a content of
// another class makes the cast throw std::bad_cast.
CImageFill& Image(CFillStyle& f) { return dynamic_cast<CImageFill&>(*f.GetContent()); }

CFillStyle GradientFill(const CGradient& g)
{
    CFillStyle f;
    f.type = CFillStyle::kGradient;
    f.SetGradient(g);
    return f;
}

}  // namespace

TEST(FillStyleTest, NewFill)
{
    const CFillStyle f;
    EXPECT_EQ(f.type, 0);
    EXPECT_EQ(f.color, 0xffaf8f00u);
    EXPECT_EQ(f.GetContent(), nullptr);
    EXPECT_EQ(f.GetLayer(), nullptr);
    EXPECT_EQ(f.GetTransformedLayer(), nullptr);
    EXPECT_EQ(f.textureEffect.GetName(), "NoEffect");
}

TEST(FillStyleTest, SetImageFile)
{
    CFillStyle f;
    f.SetGradient(CGradient());
    f.SetImageFile("/a.png");  // type 0 holding a gradient: the gradient goes
    ASSERT_EQ(f.GetContent()->kind, 1);
    std::string path;
    // GetImageFile answers from the content alone, whereas IsImageFile also wants the image type,
    // so the two differ here.
    EXPECT_TRUE(f.GetImageFile(path));
    EXPECT_EQ(path, "/a.png");
    EXPECT_FALSE(f.IsImageFile("/a.png"));  // not type 2

    f.type = CFillStyle::kImage;
    Image(f).adjust.hue = 30.0f;
    Image(f).adjust.fillStyle = 5;
    // Replacing the path in a fill that already holds an image keeps its adjustments. Paths are
    // compared case-sensitively.
    f.SetImageFile("/b.png");
    EXPECT_TRUE(f.IsImageFile("/b.png"));
    EXPECT_FALSE(f.IsImageFile("/B.png"));
    EXPECT_EQ(Image(f).adjust.hue, 30.0f);
    EXPECT_EQ(Image(f).adjust.fillStyle, 5);
    CGradient g;
    EXPECT_FALSE(f.GetGradient(g));
}

TEST(FillStyleTest, Equality)
{
    CGradient g;
    CFillStyle a = GradientFill(g), b = GradientFill(g);
    a.color = 1;
    b.color = 2;
    EXPECT_TRUE(a == b);  // colours do not count for gradient fills
    g.colors[200] = 0xFF123456;  // beyond the stop count, still compared
    CFillStyle c = GradientFill(g);
    EXPECT_FALSE(a == c);

    CFillStyle colour;
    colour.SetGradient(CGradient());
    EXPECT_FALSE(colour == a);  // type 0 against type 1
    // The copy has the same type and gradient, so the colour alone makes the difference; for type
    // 0 it counts.
    CFillStyle other = colour;
    other.color = 3;
    EXPECT_FALSE(colour == other);

    CFillStyle i1, i2;
    i1.type = i2.type = CFillStyle::kImage;
    i1.SetImageFile("/p.png");
    i2.SetImageFile("/p.png");
    Image(i1).crop = RECT{1, 2, 30, 40};
    EXPECT_TRUE(i1 == i2);  // crop does not count
    Image(i2).adjust.mirror = 1;
    EXPECT_FALSE(i1 == i2);
}

TEST(FillStyleTest, Tween)
{
    CFillStyle a, b;
    a.color = 0xFF000000;
    b.color = 0xFFFFFFFF;
    CFillStyle out;
    // A fraction above 1 yields the first fill's colour rather than running past the second.
    CFillStyle::Tween(a, b, out, 1.5f);
    EXPECT_EQ(out.color, a.color);
    // Halfway between 0 and 255 is 127.5, which becomes 0x7F.
    CFillStyle::Tween(a, b, out, 0.5f);
    EXPECT_EQ(out.color, 0xFF7F7F7Fu);

    // Colour against gradient: a gradient running from the colour toward the ramp.
    CGradient g;
    g.count = 2;
    g.colors[0] = 0xFFFFFFFF;
    g.colors[1] = 0xFFFFFFFF;
    g.positions[1] = 0.6f;
    // Both stops are white, so blending each with the black of the first fill gives 0x7F twice,
    // and the stop position 0.6 is kept.
    const CFillStyle ramp = GradientFill(g);
    CFillStyle::Tween(a, ramp, out, 0.5f);
    EXPECT_EQ(out.type, CFillStyle::kGradient);
    CGradient result;
    ASSERT_TRUE(out.GetGradient(result));
    EXPECT_EQ(result.colors[0], 0xFF7F7F7Fu);
    EXPECT_EQ(result.colors[1], 0xFF7F7F7Fu);
    EXPECT_FLOAT_EQ(result.positions[1], 0.6f);

    // Gradient against colour.
    CFillStyle::Tween(ramp, a, out, 0.5f);
    ASSERT_TRUE(out.GetGradient(result));
    // Coming down from 255, the half step ends at 0x80, not 0x7F: the fraction is dropped toward
    // the starting colour in either direction.
    EXPECT_EQ(result.colors[0], 0xFF808080u);

    // Image against colour: the first fill.
    CFillStyle image;
    image.type = CFillStyle::kImage;
    image.SetImageFile("/x.png");
    CFillStyle::Tween(image, a, out, 0.5f);
    EXPECT_TRUE(out == image);
}

TEST(FillStyleTest, StoreAndLoad)
{
    CFillStyle image;
    image.type = CFillStyle::kImage;
    image.SetImageFile("/x.png");
    Image(image).crop = RECT{0, 0, 5, 5};
    Image(image).adjust.contrast = -20.0f;
    Image(image).adjust.flip = 1;
    CFillStyle back;
    Load(back, Store(image));
    EXPECT_TRUE(back == image);
    // Equality ignores the crop, so it needs a check of its own.
    EXPECT_EQ(Image(back).crop.right, 0);  // the crop is not stored

    CGradient g;
    g.kind = 4;
    CFillStyle ramp = GradientFill(g);
    // The target still holds an image from the previous load, which the gradient record must
    // replace entirely.
    Load(back, Store(ramp));
    EXPECT_TRUE(back == ramp);

    // A damaged record leaves the fill as it was.
    std::vector<BYTE> cut = Store(ramp);
    // Three bytes less cuts into the effect name at the very end. By then the type, colour and
    // gradient have been read, so the fill may only change once the whole record is in.
    cut.resize(cut.size() - 3);
    CFillStyle kept = image;
    EXPECT_THROW(Load(kept, cut), CArchiveException);
    EXPECT_TRUE(kept == image);
}

TEST(FillStyleTest, StoredLayersTravelWithTheFill)
{
    // A stored fill with both extra layers and a content of an unknown kind.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // The order and widths must match what Serialize reads, hence the explicit integer types.
        // The record runs: type and colour, the plain layer, the transformed layer, the content,
        // the effect name.
        ar << std::int32_t(0) << std::uint32_t(0xFF010203);
        ar << std::int32_t(1) << std::int32_t(0) << 2.5f;
        ar << std::int32_t(1) << std::int32_t(3) << 0.75f;
        // Each float equals its position, so a field tells where it was read from: the angle
        // checked below is 8, the ninth float.
        for (int i = 0; i < 11; ++i) ar << float(i);
        // No data follows the unknown kind 9, so the effect name comes straight after it.
        ar << std::int32_t(1) << std::int32_t(9);
        ar << std::string("NoEffect");
    }
    const std::vector<BYTE> bytes = file.Detach();
    CFillStyle f;
    Load(f, bytes);
    ASSERT_NE(f.GetLayer(), nullptr);
    ASSERT_NE(f.GetTransformedLayer(), nullptr);
    EXPECT_EQ(f.GetLayer()->value, 2.5f);
    EXPECT_EQ(f.GetTransformedLayer()->value, 0.75f);
    EXPECT_EQ(f.GetContent(), nullptr);  // an unknown content kind is read back as none
    // Copying the fill has to bring the layers along, down to the transform.
    const CFillStyle copy = f;
    ASSERT_NE(copy.GetTransformedLayer(), nullptr);
    EXPECT_EQ(copy.GetTransformedLayer()->transform.angle, 8.0f);
}

TEST(FillStyleTest, BuildGates)
{
    CFillStyle image;
    image.type = CFillStyle::kImage;
    image.SetImageFile("/x.png");
    Image(image).adjust.brightness = 10.0f;
    Image(image).adjust.fillStyle = 3;
    // Written with all fields; the block below trims the bytes to the older form before loading.
    std::vector<BYTE> bytes = Store(image);
    {
        // Build 60: no texture effect in the stream; it stays "NoEffect".
        CScopedFileBuild build(60);
        CFillStyle back;
        bytes.resize(bytes.size() - 9);  // the name "NoEffect" after its length byte
        Load(back, bytes);
        EXPECT_EQ(back.textureEffect.GetName(), "NoEffect");
        EXPECT_EQ(Image(back).adjust.brightness, 10.0f);
    }
    {
        // Build 29: no adjustment words either.
        CScopedFileBuild build(29);
        CFillStyle old;
        old.type = CFillStyle::kImage;
        old.SetImageFile("/x.png");
        // Storing under build 29 still writes the adjustments and the name, since the build
        // matters only when reading. So 7 * 4 + 9 = 37 bytes come off by hand.
        std::vector<BYTE> short_ = Store(old);
        short_.resize(short_.size() - 28 - 9);  // the seven words and the effect name
        CFillStyle back;
        Load(back, short_);
        EXPECT_EQ(Image(back).file, "/x.png");
        // The adjustments that were not in the stream keep their zero defaults.
        EXPECT_EQ(Image(back).adjust.brightness, 0.0f);
        EXPECT_EQ(Image(back).adjust.flip, 0);
        EXPECT_EQ(Image(back).adjust.fillStyle, 0);
    }
}
