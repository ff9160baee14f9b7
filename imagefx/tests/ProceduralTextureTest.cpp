// The six procedural textures: the registry's order, their records and what they do to a
// mid-grey image, with goldens at the defaults.

#include "../../model/tests/GoldenImage.h"
#include "geometry/ArgbImage.h"
#include "imagefx/CellularTexture.h"
#include "imagefx/MarbleTexture.h"
#include "imagefx/MetalTexture.h"
#include "imagefx/ScratchTexture.h"
#include "imagefx/StoneTexture.h"
#include "imagefx/TextureNoise.h"
#include "imagefx/WoodTexture.h"
#include "paint/FillStyle.h"
#include "paint/TextureEffectRef.h"
#include "paint/TextureEffectRegistry.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Builds texture effects, by registry name or directly, changes a few of their fields and then
// checks them in one of two ways. Record tests send an effect through an in-memory archive and
// back to check its size, field offsets, clamping and equality. Pixel tests call Apply, which
// edits the image in place, on a plain image and compare the result with an untouched one, a
// stored golden or a value worked out by hand. Comparison is exact where a result must be
// unchanged or repeatable, and allows one level per channel for goldens and repeating cells.
constexpr DWORD kGrey = 0xFF808080u;

CArgbImage GreyImage(int w = 128, int h = 128, DWORD colour = kGrey)
{
    CArgbImage image;
    image.Create(RECT{0, 0, w, h});
    image.Fill(colour);
    return image;
}

std::vector<DWORD> Pixels(const CArgbImage& image) { return {image.pixels, image.pixels + image.PixelCount()}; }

int Blue(DWORD p) { return static_cast<int>(p & 0xFF); }

// The caller owns the new effect, which starts at its defaults. Callers dereference the result
// unchecked, so the name must be a registered one.
std::unique_ptr<CTextureEffect> Make(const char* name) { return GetTextureEffectRegistry().Create(name); }

// The cast is to a reference, so a wrong T throws std::bad_cast and fails the test at once, where
// a pointer cast would give null.
template <class T>
T& As(const std::unique_ptr<CTextureEffect>& e)
{
    return dynamic_cast<T&>(*e);
}

// Returns just the bytes that Serialize writes for the effect. No name goes in front of them, so
// offset 0 is the first field of the record.
std::vector<char> Store(CTextureEffect& effect)
{
    CMemFile file;
    {
        // The archive lives in its own scope because it may still hold buffered bytes. It has to
        // be destroyed before the file's length is taken.
        CArchive ar(&file, CArchive::store);
        effect.Serialize(ar);
    }
    std::vector<char> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Overwrites an existing effect with a record made by Store. The class must match the one that
// wrote the bytes, as they carry no class name.
void Load(CTextureEffect& effect, const std::vector<char>& bytes)
{
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Writing leaves the position at the end of the file, so without this the archive would find
    // nothing to read.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    effect.Serialize(ar);
}

// Every pixel of a within `tolerance` of b, channel by channel.
::testing::AssertionResult Near(const std::vector<DWORD>& a, const std::vector<DWORD>& b, int tolerance)
{
    // Checked first because the loop below indexes b by the size of a.
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int d = std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
            if (d > tolerance)
                return ::testing::AssertionFailure()
                       << "pixel " << i << " channel " << shift / 8 << ": " << std::hex << a[i] << " vs " << b[i];
        }
    return ::testing::AssertionSuccess();
}

const std::string kGoldens = golden::GoldenFolder(VEXALOOM_SOURCE_DIR, "imagefx");

}  // namespace

TEST(ProceduralTextureTest, RegistryOrderAndLookup)
{
    const CTextureEffectRegistry& registry = GetTextureEffectRegistry();
    // A name's place here is its expected index, and "NoEffect" at 0 must also create an object
    // rather than null. "Scaratch" is the exact key for CScratchTexture, so correcting its
    // spelling would break the lookup.
    const char* names[] = {"NoEffect", "Cellular", "Marble", "Metal", "Scaratch", "Stone", "Wood"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(registry.GetName(i), names[i]);
        EXPECT_EQ(registry.Find(names[i]), i);
        EXPECT_NE(registry.CreateAt(i), nullptr);
    }
    EXPECT_EQ(registry.Find("Wood"), 6);
    // Lookup is case-sensitive, and a name that isn't found gives -1.
    EXPECT_EQ(registry.Find("wood"), -1);
    EXPECT_NE(dynamic_cast<CScratchTexture*>(registry.Create("Scaratch").get()), nullptr);
}

TEST(ProceduralTextureTest, ReferencesCopyStoreAndRefuseUnknownNames)
{
    // A "Marble" with changed parameters assigned to a "NoEffect" reference: its own copy.
    CTextureEffectRef marble;
    ASSERT_TRUE(marble.SetName("Marble"));
    dynamic_cast<CMarbleTexture&>(*marble.GetEffect()).turbulence = 37.0f;
    CTextureEffectRef plain;
    plain = marble;
    EXPECT_EQ(plain.GetName(), "Marble");
    // The two references must hold different objects. If they shared one, setting 12 through plain
    // below would also change the 37 in marble.
    ASSERT_NE(plain.GetEffect(), marble.GetEffect());
    EXPECT_TRUE(plain == marble);
    dynamic_cast<CMarbleTexture&>(*plain.GetEffect()).turbulence = 12.0f;
    EXPECT_EQ(dynamic_cast<CMarbleTexture&>(*marble.GetEffect()).turbulence, 37.0f);
    EXPECT_FALSE(plain == marble);

    // A fill carrying it stores and loads equal.
    CFillStyle fill;
    fill.textureEffect = marble;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        fill.Serialize(ar);
    }
    file.SeekToBegin();
    CFillStyle back;
    {
        CArchive ar(&file, CArchive::load);
        back.Serialize(ar);
    }
    // The fill took marble while its turbulence was 37, and only plain was changed to 12, so the
    // loaded effect must carry the 37 and not the default.
    EXPECT_TRUE(back.textureEffect == marble);

    // An unknown name fails the read and leaves the reference as it was.
    CMemFile bad;
    {
        CArchive ar(&bad, CArchive::store);
        // Only a name is written, with no parameters after it.
        ar << std::string("Marbel");
    }
    bad.SeekToBegin();
    CArchive ar(&bad, CArchive::load);
    EXPECT_THROW(back.textureEffect.Serialize(ar), CArchiveException);
    // The old effect may be replaced only once the new name has been resolved, or the failed read
    // would lose the Marble loaded above.
    EXPECT_TRUE(back.textureEffect == marble);
}

TEST(ProceduralTextureTest, RecordsRoundTripAndCompare)
{
    // Each case gives the record's length in bytes and one change that moves a field off its
    // default. The lengths pin the stored format: 28 bytes for "Cellular" is seven 4-byte values,
    // the last of them the shape at offset 24.
    struct Case {
        const char* name;
        std::size_t size;
        std::function<void(CTextureEffect&)> change;
    } cases[] = {
        {"Cellular", 28, [](CTextureEffect& e) { dynamic_cast<CCellularTexture&>(e).shape = 1; }},
        {"Marble", 20, [](CTextureEffect& e) { dynamic_cast<CMarbleTexture&>(e).turbulenceFactor = 9.5f; }},
        {"Stone", 28, [](CTextureEffect& e) { dynamic_cast<CStoneTexture&>(e).bias = 12.0f; }},
        {"Wood", 32, [](CTextureEffect& e) { dynamic_cast<CWoodTexture&>(e).fibres = 3.0f; }},
        {"Metal", 12, [](CTextureEffect& e) { dynamic_cast<CMetalTexture&>(e).shine = 60.0f; }},
        {"Scaratch", 24, [](CTextureEffect& e) { dynamic_cast<CScratchTexture&>(e).penWidth = 7.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto effect = Make(c.name), back = Make(c.name);
        // Picks an effect of another class, so "Marble" itself has to be paired with "Stone".
        auto other = Make(std::string(c.name) == "Marble" ? "Stone" : "Marble");
        c.change(*effect);
        const std::vector<char> bytes = Store(*effect);
        EXPECT_EQ(bytes.size(), c.size);
        // Shows that the change really differs from the defaults. Without it, the equality after
        // Load could hold even if nothing had been read.
        EXPECT_FALSE(effect->IsEqual(*back));
        Load(*back, bytes);
        EXPECT_TRUE(effect->IsEqual(*back));
        EXPECT_FALSE(effect->IsEqual(*other)) << "another class never equals";
    }

    // Wood stores gain before fibres.
    auto wood = Make("Wood");
    As<CWoodTexture>(wood).gain = 21.0f;
    As<CWoodTexture>(wood).fibres = 33.0f;
    const std::vector<char> bytes = Store(*wood);
    float gain = 0, fibres = 0;
    // Offset 20 is the sixth 4-byte value and 24 the seventh. The different numbers 21 and 33
    // would expose a swapped order, which a plain round trip can't, since storing and loading
    // would swap alike.
    std::memcpy(&gain, bytes.data() + 20, 4);
    std::memcpy(&fibres, bytes.data() + 24, 4);
    EXPECT_EQ(gain, 21.0f);
    EXPECT_EQ(fibres, 33.0f);
}

TEST(ProceduralTextureTest, DamagedValuesLoadClampedAndRender)
{
    // A turbulence of +inf would never end the octave loop; NaN and 1e30 are clamped too.
    auto cellular = Make("Cellular");
    auto bytes = Store(*cellular);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf(""), huge = 1e30f;
    // The record is patched at fixed byte offsets, so these lines depend on the field order in
    // Serialize. memcpy is used because a char buffer needn't be aligned for a float.
    std::memcpy(bytes.data() + 12, &inf, 4);   // turbulence
    std::memcpy(bytes.data() + 0, &nan, 4);    // scale
    std::memcpy(bytes.data() + 20, &huge, 4);  // strength
    const std::int32_t shape = 77;
    std::memcpy(bytes.data() + 24, &shape, 4);
    Load(*cellular, bytes);
    const auto& c = As<CCellularTexture>(cellular);
    EXPECT_EQ(c.turbulence, 10.0f);
    // NaN compares false with both ends of a range, so a plain minimum and maximum test would let
    // it through. Here it must come back as 4, the default scale.
    EXPECT_EQ(c.scale, 4.0f);
    EXPECT_EQ(c.strength, 100.0f);
    EXPECT_EQ(c.shape, 4);

    auto marble = Make("Marble");
    bytes = Store(*marble);
    std::memcpy(bytes.data() + 12, &inf, 4);
    Load(*marble, bytes);
    EXPECT_EQ(As<CMarbleTexture>(marble).turbulence, 10.0f);

    CArgbImage image = GreyImage(16, 16);
    // Both effects are applied to the same image one after the other. The main point is that the
    // calls return, which they would not with an endless octave loop.
    cellular->Apply(image);
    marble->Apply(image);
    EXPECT_FALSE(image.EqualsBuffer(GreyImage(16, 16)));
}

TEST(ProceduralTextureTest, GoldensAtTheDefaults)
{
    // "Scaratch" is left out because its strokes are drawn with OpenGL and depend on the clock.
    // Its golden is checked in a fixture that sets up both.
    for (const char* name : {"Cellular", "Marble", "Stone", "Wood", "Metal"}) {
        SCOPED_TRACE(name);
        CArgbImage image = GreyImage();
        Make(name)->Apply(image);
        const std::string path = kGoldens + "/texture_" + name + ".png";
        const char* update = std::getenv("VX_UPDATE_GOLDEN");
        // With the variable set to exactly "1" the goldens are rewritten from the current output
        // and nothing is compared, so such a run can't show a regression.
        if (update && std::string(update) == "1") {
            std::filesystem::create_directories(kGoldens);
            ASSERT_TRUE(golden::WritePng(path, Pixels(image), 128, 128));
            continue;
        }
        std::vector<DWORD> expected;
        int w = 0, h = 0;
        ASSERT_TRUE(golden::ReadPng(path, expected, w, h)) << path;
        EXPECT_TRUE(Near(Pixels(image), expected, 1));
    }
}

TEST(ProceduralTextureTest, NeutralSettingsLeaveTheImage)
{
    struct Case {
        const char* name;
        std::function<void(CTextureEffect&)> set;
    } cases[] = {
        {"Cellular", [](CTextureEffect& e) { dynamic_cast<CCellularTexture&>(e).strength = 0; }},
        {"Stone", [](CTextureEffect& e) { dynamic_cast<CStoneTexture&>(e).amount = 0; }},
        {"Wood", [](CTextureEffect& e) { dynamic_cast<CWoodTexture&>(e).strength = 0; }},
        {"Metal", [](CTextureEffect& e) { auto& m = dynamic_cast<CMetalTexture&>(e); m.radius = 0; m.amount = 0; m.shine = 0; }},
        {"Scaratch", [](CTextureEffect& e) { dynamic_cast<CScratchTexture&>(e).density = 0; }},
        // A zero scale or stretch would divide by zero.
        {"Cellular", [](CTextureEffect& e) { dynamic_cast<CCellularTexture&>(e).scale = 0; }},
        {"Cellular", [](CTextureEffect& e) { dynamic_cast<CCellularTexture&>(e).stretch = 0; }},
        {"Marble", [](CTextureEffect& e) { dynamic_cast<CMarbleTexture&>(e).scale = 0; }},
        {"Marble", [](CTextureEffect& e) { dynamic_cast<CMarbleTexture&>(e).stretch = 0; }},
        {"Stone", [](CTextureEffect& e) { dynamic_cast<CStoneTexture&>(e).scale = 0; }},
        {"Stone", [](CTextureEffect& e) { dynamic_cast<CStoneTexture&>(e).stretch = 0; }},
        {"Wood", [](CTextureEffect& e) { dynamic_cast<CWoodTexture&>(e).scale = 0; }},
        {"Wood", [](CTextureEffect& e) { dynamic_cast<CWoodTexture&>(e).stretch = 0; }},
    };
    const CArgbImage grey = GreyImage(40, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto effect = Make(c.name);
        // The fields are set directly, not loaded, so no clamping has run and Apply itself has to
        // cope with the zero.
        c.set(*effect);
        CArgbImage image = grey;
        effect->Apply(image);
        EXPECT_TRUE(image.EqualsBuffer(grey));
    }
}

TEST(ProceduralTextureTest, CellularGridRepeatsAndIsStable)
{
    auto effect = Make("Cellular");
    auto& cellular = As<CCellularTexture>(effect);
    cellular.shape = static_cast<int>(CellShape::Square);
    // With random at 0 the single point of a square cell sits at its centre, (0.5, 0.5), whichever
    // cell is asked for. That makes the pattern strictly periodic.
    cellular.random = 0;
    CCellularTexture::CellPoints points;
    cellular.GetCellPoints(1003, 1007, points);
    ASSERT_EQ(points.count, 1);
    EXPECT_EQ(points.m[0], 0.5f);
    EXPECT_EQ(points.n[0], 0.5f);

    // Period 4 across and 20 down at the default scale 4 and stretch 50.
    CArgbImage image = GreyImage(64, 64);
    effect->Apply(image);
    std::vector<DWORD> shiftedX, shiftedY, base;
    // Comparing a 40 by 40 block keeps the shifted reads inside the 64 by 64 image: the furthest
    // are column 39 + 4 = 43 and row 39 + 20 = 59.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            base.push_back(image.pixels[y * 64 + x]);
            shiftedX.push_back(image.pixels[y * 64 + x + 4]);
            shiftedY.push_back(image.pixels[(y + 20) * 64 + x]);
        }
    EXPECT_TRUE(Near(base, shiftedX, 1));
    EXPECT_TRUE(Near(base, shiftedY, 1));
    // The shifts would also match on a flat image, so this makes sure there is a pattern to
    // repeat.
    EXPECT_FALSE(Near(base, std::vector<DWORD>(base.size(), kGrey), 0)) << "the cells show";

    // The same parameters give the same pixels again, and on two threads at once.
    auto octagonal = Make("Cellular");
    CArgbImage first = GreyImage(), a = GreyImage(), b = GreyImage();
    octagonal->Apply(first);
    // Both threads use the same effect object on separate images, so Apply must not keep per-call
    // working state in the object unprotected.
    std::thread t1([&] { octagonal->Apply(a); });
    std::thread t2([&] { octagonal->Apply(b); });
    t1.join();
    t2.join();
    EXPECT_TRUE(a.EqualsBuffer(first));
    EXPECT_TRUE(b.EqualsBuffer(first));
}

TEST(ProceduralTextureTest, CellularSaturatesOnAFeaturePoint)
{
    // Pixel (1, 1) samples (1000.5, 1000.5): the centre point of a "Square" cell.
    CCellularTexture cellular;
    cellular.shape = static_cast<int>(CellShape::Square);
    cellular.random = 0;
    // Scale 2 makes a cell 2 pixels wide, and stretch 10 makes it equally high. Pixel 1 is
    // therefore 1 / 2 = 0.5 of a cell along both axes, on top of an offset of 1000.
    cellular.scale = 2;
    cellular.stretch = 10;
    EXPECT_TRUE(std::isinf(cellular.Evaluate(1000.5f, 1000.5f)));
    CArgbImage image = GreyImage(2, 2, 0xFF000000u);
    cellular.Apply(image);
    // Index 3 is pixel (1, 1) of the 2 by 2 image. The infinite value must be limited to 255 on
    // the black start, not converted to an integer as it is.
    EXPECT_EQ(image.pixels[3], 0xFFFFFFFFu);
    EXPECT_LT(Blue(image.pixels[0]), 255);
}

TEST(ProceduralTextureTest, CellCountTable)
{
    const CCellularTexture::CountTable table = BuildCellCountTable();
    // The table turns an index from 0 to 8191 into a number of points. Indices up to 671 give an
    // empty cell, 672 is the first to give one point, and the last ten give nine.
    for (int i = 0; i <= 671; ++i) ASSERT_EQ(table[static_cast<std::size_t>(i)], 0) << i;
    EXPECT_EQ(table[672], 1);
    for (int i = 8182; i <= 8191; ++i) EXPECT_EQ(table[static_cast<std::size_t>(i)], 9) << i;
    // Counts may never fall as the index rises. ASSERT stops at the first bad entry instead of
    // reporting thousands.
    for (std::size_t i = 1; i < table.size(); ++i) ASSERT_GE(table[i], table[i - 1]) << i;
    CCellularTexture cellular;
    EXPECT_EQ(cellular.Counts(), table);
}

TEST(ProceduralTextureTest, MarbleStoneAndWood)
{
    // Marble below one octave: sin(pi v) only, straight bands along the rows.
    CMarbleTexture marble;
    marble.turbulence = 5;
    CArgbImage image = GreyImage(32, 32);
    marble.Apply(image);
    bool varies = false;
    for (int y = 0; y < 32; ++y) {
        // Every pixel is compared with the first of its own row, so any variation along x fails.
        // The line below then requires at least one row to differ from row 0, which rules out a
        // flat result.
        for (int x = 1; x < 32; ++x) ASSERT_EQ(image.pixels[y * 32 + x], image.pixels[y * 32]) << x << "," << y;
        varies |= image.pixels[y * 32] != image.pixels[0];
    }
    EXPECT_TRUE(varies);

    // Stone at turbulence 10 keeps the noise's sign (neutral curves: 128 + 80 (n/2 + 1/2)), so
    // some pixels fall below 168; at 20 the turbulence sum is never negative.
    auto darkest = [](float turbulence) {
        CStoneTexture stone;
        stone.turbulence = turbulence;
        CArgbImage img = GreyImage(64, 64);
        stone.Apply(img);
        int low = 255;
        for (std::size_t i = 0; i < img.PixelCount(); ++i) low = std::min(low, Blue(img.pixels[i]));
        return low;
    };
    // By the formula above, n = 0 gives 168 and n = -1 gives 128. A value under 160 needs n below
    // -0.2, so it can only come from negative noise.
    EXPECT_LT(darkest(10), 160);
    EXPECT_GE(darkest(20), 168);

    // The curves at their ends: infinities and NaN become defined pixels.
    struct Ends {
        float bias, gain;
        int expected;  // on mid-grey, where the sample is not at a curve's singular point
    } ends[] = {{0, 50, 128}, {50, 0, 128}, {100, 50, 208}, {50, 100, 168}};
    for (const Ends& e : ends) {
        CStoneTexture stone;
        stone.bias = e.bias;
        stone.gain = e.gain;
        CArgbImage img = GreyImage(32, 32);
        stone.Apply(img);
        int matching = 0;
        for (std::size_t i = 0; i < img.PixelCount(); ++i) matching += Blue(img.pixels[i]) == e.expected;
        // Of the 32 * 32 = 1024 pixels up to 24 may miss, which leaves room for samples that fall
        // on a singular point.
        EXPECT_GE(matching, 1000) << e.bias << " " << e.gain;
    }

    // The wood's rings vary along its direction.
    CWoodTexture wood;
    CArgbImage grain = GreyImage(64, 64);
    wood.Apply(grain);
    EXPECT_FALSE(grain.EqualsBuffer(GreyImage(64, 64)));
}

TEST(ProceduralTextureTest, NoiseTakesAnyFiniteInput)
{
    // 2147483648 is one more than the largest 32-bit int and 3.0e38 is close to the largest float.
    // Converting such values straight to an int would be undefined.
    for (float v : {1e12f, -1e12f, 3.0e38f, -3.0e38f, 2147483648.0f}) {
        EXPECT_TRUE(std::isfinite(GradientNoise2(v, -v))) << v;
        EXPECT_TRUE(std::isfinite(TurbulenceSum(v, v, 8.0f))) << v;
    }
    EXPECT_TRUE(std::isfinite(GradientNoise2(1e12f, -1e12f)));
    // Infinity is outside the finite range tested above and has a fixed answer of its own, 0.
    EXPECT_EQ(GradientNoise2(std::numeric_limits<float>::infinity(), 0.0f), 0.0f);
    // A tiny scale sends the coordinates far out; every texture still gives defined pixels.
    for (const char* name : {"Cellular", "Marble", "Stone", "Wood"}) {
        auto effect = Make(name);
        // Only the cast that matches the effect's class gives a pointer, so one scale is set per
        // pass. At 1e-30, pixel 7 lands near 7e30, which a float still holds but an int doesn't.
        if (auto* c = dynamic_cast<CCellularTexture*>(effect.get())) c->scale = 1e-30f;
        if (auto* m = dynamic_cast<CMarbleTexture*>(effect.get())) m->scale = 1e-30f;
        if (auto* s = dynamic_cast<CStoneTexture*>(effect.get())) s->scale = 1e-30f;
        if (auto* w = dynamic_cast<CWoodTexture*>(effect.get())) w->scale = 1e-30f;
        CArgbImage img = GreyImage(8, 8);
        effect->Apply(img);
    }
}

TEST(ProceduralTextureTest, MetalGrainSheenAndBlur)
{
    // Amount and shine 0: only the wrap-around box blur of radius R along each row.
    CArgbImage ramp;
    ramp.Create(RECT{0, 0, 10, 2});
    // Both rows hold 0, 20, ... 180. Multiplying by 0x010101 copies the level into all three
    // colour channels, and as it stays below 256 nothing carries into the next one.
    for (int i = 0; i < 20; ++i) ramp.pixels[i] = 0xFF000000u | static_cast<DWORD>((i % 10) * 20) * 0x010101u;
    CMetalTexture metal;
    metal.amount = 0;
    metal.shine = 0;
    metal.radius = 2;
    CArgbImage blurred = ramp;
    metal.Apply(blurred);
    for (int x = 0; x < 10; ++x) {
        int sum = 0;
        // The window wraps round the row's ends. At x = 0 it takes columns 8, 9, 0, 1 and 2: 160 +
        // 180 + 0 + 20 + 40 = 400, and 400 / 5 = 80. Clamping at the edge would give 12 instead.
        for (int k = -2; k <= 2; ++k) sum += WrapIndex(x + k, 10) * 20;
        EXPECT_EQ(Blue(blurred.pixels[x]), sum / 5) << x;
        EXPECT_EQ(blurred.pixels[10 + x], blurred.pixels[x]);
    }
    metal.radius = 0;
    CArgbImage same = ramp;
    metal.Apply(same);
    EXPECT_TRUE(same.EqualsBuffer(ramp));

    // The sheen: 0 at the left column, largest in the middle.
    metal.shine = 50;
    // Radius and amount are still 0 from above, so the sheen acts alone. An odd width of 101 puts
    // column 50 exactly in the middle.
    CArgbImage sheen = GreyImage(101, 1);
    metal.Apply(sheen);
    EXPECT_EQ(Blue(sheen.pixels[0]), 128);
    for (int x = 0; x < 101; ++x) EXPECT_LE(Blue(sheen.pixels[x]), Blue(sheen.pixels[50])) << x;
    EXPECT_GT(Blue(sheen.pixels[50]), 128 + 120);

    // The grain is the same on every call.
    CMetalTexture brushed;
    CArgbImage a = GreyImage(), b = GreyImage();
    brushed.Apply(a);
    brushed.Apply(b);
    EXPECT_TRUE(a.EqualsBuffer(b));
    EXPECT_FALSE(a.EqualsBuffer(GreyImage()));
}
