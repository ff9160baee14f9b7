// The transition image effects' pixels, patterns and records: Wipe, Dissolve, Color Wipe, Crack
// and Ripple. Generators are seeded per test and the clock is held.

#include "../../formfx/tests/EffectTestUtil.h"
#include "geometry/FileVersion.h"
#include "geometry/ScopedFileBuild.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"
#include "imagefx/ColorWipeEffect.h"
#include "imagefx/CrackEffect.h"
#include "imagefx/DissolveEffect.h"
#include "imagefx/ImageEffectRegistry.h"
#include "imagefx/PixelMath.h"
#include "imagefx/RippleEffect.h"
#include "imagefx/WipeEffect.h"
#include "media/ImageFile.h"
#include "paint/PixelOps.h"
#include "platform/Clock.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

namespace {

// Fixture for effects whose random patterns depend on the clock's second. Time stands at 1000
// during a test, and TearDown passes nullopt to lift the hold, so later tests do not inherit it.
class ClockHeld : public ::testing::Test {
protected:
    void SetUp() override { HoldClockSeconds(1000); }
    void TearDown() override { HoldClockSeconds(std::nullopt); }
};

// Runs one drawing in the order the effects need: Prepare with the source, then the output size,
// then Process into a buffer of that size. Calling it again on the same effect is a further
// drawing, since the effect keeps its state between calls.
std::vector<DWORD> Apply(CImageEffect& effect, const std::vector<DWORD>& source, int w, int h)
{
    const SIZE size{w, h};
    effect.Prepare(source.data(), size, 0);
    SIZE out{0, 0};
    effect.GetOutputSize(out);
    // An output size left at zero by zero means that the effect draws at the size of its source.
    if (out.cx == 0 && out.cy == 0) out = size;
    // The fill value makes pixels that Process fails to write stand out in the comparisons.
    std::vector<DWORD> result(static_cast<std::size_t>(out.cx) * out.cy, 0xDEADBEEF);
    effect.Process(source.data(), size, result.data(), out);
    return result;
}

// A photo-like opaque picture.
std::vector<DWORD> Picture(int w, int h)
{
    std::vector<DWORD> p(static_cast<std::size_t>(w) * h);
    // One channel rises across, one rises down and the last mixes both, so moved pixels rarely
    // match their neighbours. The max keeps the divisor at 1 when the picture is one pixel wide or
    // high.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<std::size_t>(y) * w + x] =
                PackArgb(255, x * 255 / std::max(w - 1, 1), y * 255 / std::max(h - 1, 1), ((x * 7) ^ (y * 13)) & 0xFF);
    return p;
}

// Reads a record as if it came from a file of the given build, which Serialize consults through
// the scoped setting. The scope has to last until Serialize returns.
void Load(CImageEffect& effect, const std::vector<BYTE>& bytes, int build)
{
    CScopedFileBuild scoped(build);
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Writing leaves the position at the end, so loading has to start again from the beginning.
    file.Seek(0, CFile::begin);
    CArchive ar(&file, CArchive::load);
    effect.Serialize(ar);
}

// Lays out 32-bit words lowest byte first, independent of the machine's own byte order. For
// example, 3002 is 0x0BBA and becomes BA 0B 00 00.
std::vector<BYTE> Words(std::initializer_list<std::uint32_t> words)
{
    std::vector<BYTE> bytes;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(w >> (8 * i)));
    return bytes;
}

// Gives the bits of a float as a word for building expected records, so 30.0f becomes 0x41F00000.
// Copying the bytes avoids reading a float through an integer pointer.
std::uint32_t FloatBits(float f)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return u;
}

} // namespace

TEST(TransitionEffectsTest, RegisteredWithTheirNamesRecordsAndPresets)
{
    // Record sizes are in bytes of 4-byte words, so Wipe stores six words, Crack four, Dissolve
    // three and Ripple seven.
    const struct {
        int32_t id;
        const char* name;
        std::size_t bytes;
    } cases[] = {{101, "Wipe", 24}, {3000, "Crack", 16}, {3002, "Dissolve", 12}, {3003, "Ripple", 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<CImageEffect> effect = CImageEffectRegistry::Instance().CreateEffect(c.id);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetName(), c.name);
        EXPECT_EQ(effect->IsStatic(), FALSE);
        EXPECT_EQ(StoreRecord(*effect).size(), c.bytes);
        std::unique_ptr<CEffectParams> params = CImageEffectRegistry::Instance().CreateParams(c.id);
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(params->GetType(), c.id);
        for (auto [preset, value] : {std::pair{0, 100.0f}, {1, 100.0f}, {2, 0.0f}}) {
            params->SetPreset(preset);
            // The parameters are copied into the effect for each preset, and the comparison then
            // runs from the effect's side.
            effect->GetParams().Copy(*params);
            EXPECT_EQ(effect->GetParams().IsEqual(*params), 1);
        }
    }
    // The Image Effect menu and the effect page's list, in id order from command 32000.
    CImageEffectRegistry& registry = CImageEffectRegistry::Instance();
    // The registry is one shared instance, so its first command id is remembered here and put back
    // after the list has been checked.
    const int first = registry.GetFirstCommandId();
    registry.SetFirstCommandId(32000);
    std::vector<std::string> names;
    for (const auto& entry : registry.List()) names.push_back(entry.info->name);
    EXPECT_EQ(names, (std::vector<std::string>{"No Image FX", "Light", "Wipe", "Blur", "Color Change", "Gray", "Emboss",
                                               "Bright Contrast", "Noise", "Flare", "Mosaic", "Crack", "Color Wipe",
                                               "Dissolve", "Ripple"}));
    ASSERT_GT(registry.List().size(), 1u);
    // Command ids count up from the first one in list order, so Light at index 1 gets 32000 + 1,
    // while its own id stays 100.
    EXPECT_EQ(registry.List()[1].commandId, 32001);
    EXPECT_EQ(registry.List()[1].id, 100);
    registry.SetFirstCommandId(first);

    CColorWipeEffect colorWipe;
    EXPECT_EQ(colorWipe.GetType(), 3001);
    EXPECT_EQ(colorWipe.GetName(), "Color Wipe");
    EXPECT_EQ(colorWipe.replaceColor, 0);
    EXPECT_EQ(colorWipe.reverse, 1);
}

// The wipe's record carries no effect id before Degree, unlike the records of Dissolve, Ripple and
// Crack. The order is type, block size, direction, frequency, edge, Degree, and changing it would
// break stored files.
TEST(TransitionEffectsTest, WipeRecordIsFiveWordsThenDegreeAlone)
{
    CWipeFx wipe;
    wipe.type = CWipeFx::kClock;
    wipe.blockSize = 7;
    wipe.direction = 30.0f;
    wipe.frequency = 3;
    wipe.edge = 40;
    wipe.Degree() = 25.0f;
    EXPECT_EQ(StoreRecord(wipe), Words({4, 7, FloatBits(30.0f), 3, 40, FloatBits(25.0f)}));
    CWipeFx read;
    Load(read, StoreRecord(wipe), 67);
    // Comparing stored records covers all six saved values in one step, since the line before the
    // load has pinned down what each word holds.
    EXPECT_EQ(StoreRecord(read), StoreRecord(wipe));
}

// The table maps a mask value to the factor for the pixel's alpha, or to kWipeKeep where the pixel
// stays untouched. At Degree 50 the hard cut lies at 127, which is 50% of 255 with the fraction
// dropped.
TEST_F(ClockHeld, WipeTableHidesLowMaskValuesFirst)
{
    CWipeFx wipe;
    // Degree 0 keeps every mask value.
    wipe.Degree() = 0.0f;
    for (int v : wipe.Table()) EXPECT_EQ(v, kWipeKeep);
    // Edge 0, Degree 50: below 127 hidden, from 127 kept.
    wipe.Degree() = 50.0f;
    const WipeTable hard = wipe.Table();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(hard[i], i < 127 ? 0 : kWipeKeep) << i;
    // Edge 100, Degree 50: every value below 255 is its own factor.
    wipe.edge = 100;
    const WipeTable soft = wipe.Table();
    for (int i = 0; i < 255; ++i) EXPECT_EQ(soft[i], i) << i;
    EXPECT_EQ(soft[255], kWipeKeep);
}

TEST_F(ClockHeld, WipeHidesExactlyTheMaskedPixels)
{
    const int w = 64, h = 48;
    const std::vector<DWORD> picture = Picture(w, h);
    // This walks through the type values from kRandom to kReverseClock as consecutive integers, so
    // a type added between them is covered as well.
    for (int type = CWipeFx::kRandom; type <= CWipeFx::kReverseClock; ++type) {
        SCOPED_TRACE(type);
        CWipeFx wipe;
        wipe.type = type;
        wipe.blockSize = 4;
        wipe.Degree() = 0.0f;
        EXPECT_EQ(Apply(wipe, picture, w, h), picture);
        wipe.Degree() = 50.0f;
        const std::vector<DWORD> out = Apply(wipe, picture, w, h);
        // The mask holds one value per source pixel in the same row order, which lets one index
        // serve both below.
        ASSERT_EQ(wipe.Mask().size(), picture.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            // Hiding changes alpha alone; even a fully hidden pixel keeps its colour bits.
            EXPECT_EQ(out[i] & 0xFFFFFFu, picture[i] & 0xFFFFFFu);
            ASSERT_EQ(out[i] >> 24, wipe.Mask()[i] < 127 ? 0u : 255u) << i;
        }
        // Mask values run from 1 to 254.
        const auto [low, high] = std::minmax_element(wipe.Mask().begin(), wipe.Mask().end());
        EXPECT_GE(*low, 1);
        EXPECT_LE(*high, 254);
    }
}

TEST_F(ClockHeld, RandomWipeCellsFollowBlockSizeAndEdge)
{
    // Each case gives block size and edge, then the expected cell size and blur radius. A wider
    // edge enlarges the cells: block 10 gives 10, 14 and 20 at edges 0, 50 and 100. Block sizes of
    // zero or below fall back to a cell of 1 without blur, even with an edge of 50.
    const struct {
        int block, edge, cell, blur;
    } cases[] = {{1, 0, 1, 0}, {10, 0, 10, 0}, {10, 50, 14, 1}, {10, 100, 20, 2}, {0, 0, 1, 0}, {-5, 50, 1, 0}};
    const int w = 45, h = 33;
    const std::vector<DWORD> picture = Picture(w, h);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.block << " " << c.edge);
        CWipeFx wipe;
        wipe.blockSize = c.block;
        wipe.edge = c.edge;
        EXPECT_EQ(wipe.RandomCellSize(), c.cell);
        EXPECT_EQ(wipe.RandomBlurRadius(), c.blur);
        Apply(wipe, picture, w, h);
        // Blur mixes neighbouring cells, so the check for one value per cell holds for unblurred
        // masks alone.
        if (c.blur != 0) continue;
        // Without blur each cell is one value, and neighbouring cells differ somewhere.
        std::set<int> values;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Integer division followed by multiplication rounds down to the cell's corner.
                // With cells of 10, the pixel at x = 17, y = 25 is compared with the one at x =
                // 10, y = 20.
                const int corner = wipe.Mask()[static_cast<std::size_t>(y / c.cell * c.cell) * w + x / c.cell * c.cell];
                ASSERT_EQ(wipe.Mask()[static_cast<std::size_t>(y) * w + x], corner);
                values.insert(corner);
            }
        // The smallest grid checked here is 5 by 4 cells, so more than four different values is a
        // modest demand that a constant mask still fails.
        EXPECT_GT(values.size(), 4u);
    }
    // The same second gives the same random mask; another second another one.
    CWipeFx a, b;
    Apply(a, picture, w, h);
    Apply(b, picture, w, h);
    EXPECT_EQ(a.Mask(), b.Mask());
    HoldClockSeconds(1001);
    // Dropping b's mask makes the next Apply build a new one under the changed second, while a
    // keeps its mask from second 1000.
    b.FreeMask();
    Apply(b, picture, w, h);
    EXPECT_NE(a.Mask(), b.Mask());
}

TEST(TransitionEffectsTest, DissolveScattersTowardsTransparency)
{
    const int w = 40, h = 30;
    const std::vector<DWORD> picture = Picture(w, h);
    CDissolveEffect dissolve;
    // At Degree 0 nothing scatters, so the source must come through exactly.
    dissolve.Degree() = 0.0f;
    EXPECT_EQ(Apply(dissolve, picture, w, h), picture);

    // 2% of the 50-pixel diagonal is a = 1: the border turns transparent.
    for (int direction : {0, 90, 225}) {
        // Both effects get the same settings, so that they can be compared drawing by drawing
        // below.
        CDissolveEffect a, b;
        a.direction = b.direction = direction;
        a.Degree() = b.Degree() = 2.0f;
        const std::vector<DWORD> out = Apply(a, picture, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const DWORD p = out[static_cast<std::size_t>(y) * w + x];
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) EXPECT_EQ(p >> 24, 0u) << x << "," << y;
            }
        // Same history, same pixels.
        EXPECT_EQ(Apply(b, picture, w, h), out);
        // Each effect has drawn once by now, so this compares their second drawings. The pixels
        // may depend on the settings and on how many drawings came before, but not on which object
        // draws.
        EXPECT_EQ(Apply(b, picture, w, h), Apply(a, picture, w, h));
    }
}

TEST(TransitionEffectsTest, DissolveDirectionAndRippleSettingsFollowTheKeyFromBuild67)
{
    CDissolveEffect dissolve;
    dissolve.direction = 135;
    dissolve.Degree() = 30.0f;
    CDissolveEffect read;
    Load(read, StoreRecord(dissolve), 67);
    EXPECT_EQ(read.direction, 135);
    EXPECT_EQ(read.GetDegree(), 30.0f);
    // An older record holds the key alone.
    const std::vector<BYTE> old = Words({3002, FloatBits(30.0f)});
    // A value other than zero is set first, so the zero expected afterwards must come from loading
    // the old record and not from a fresh object.
    read.direction = 9;
    Load(read, old, 66);
    EXPECT_EQ(read.direction, 0);

    CRippleEffect ripple;
    ripple.number = 9;
    ripple.speed = 2;
    ripple.radius = 6;
    ripple.weight = 100;
    ripple.density = 3;
    CRippleEffect rippleRead;
    Load(rippleRead, StoreRecord(ripple), 67);
    EXPECT_EQ(StoreRecord(rippleRead), StoreRecord(ripple));
    // The object still holds 9, 2, 6, 100 and 3 from the load above. A build 66 record has no
    // words for these settings, so loading must reset them to the defaults 5, 5, 3, 70 and 5.
    Load(rippleRead, Words({3003, FloatBits(4.0f)}), 66);
    EXPECT_EQ((std::vector<int>{rippleRead.number, rippleRead.speed, rippleRead.radius, rippleRead.weight,
                                rippleRead.density}),
              (std::vector<int>{5, 5, 3, 70, 5}));
}

TEST_F(ClockHeld, CrackGrowsTheOutputAndMovesPiecesWithinRadius)
{
    const int w = 30, h = 20;
    const std::vector<DWORD> picture = Picture(w, h);
    CCrackEffect crack;
    // With Radius 5 and Degree 0 the pieces have not moved, so the picture must appear whole,
    // offset by the margin.
    crack.radius = 5;
    crack.Degree() = 0.0f;
    const std::vector<DWORD> out = Apply(crack, picture, w, h);
    SIZE size{0, 0};
    crack.GetOutputSize(size);
    // The output grows by twice the radius plus one in each direction: 30 by 20 becomes 41 by 31.
    ASSERT_EQ(size.cx, w + 11);
    ASSERT_EQ(size.cy, h + 11);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const bool inside = x >= 5 && y >= 5 && x < w + 5 && y < h + 5;
            // Undoing the margin of 5 gives the source position, so output pixel (5, 5) is source
            // pixel (0, 0); the margin itself stays fully transparent.
            const DWORD expected = inside ? picture[static_cast<std::size_t>(y - 5) * w + (x - 5)] : 0u;
            ASSERT_EQ(out[static_cast<std::size_t>(y) * size.cx + x], expected) << x << "," << y;
        }
    // The object's drawn rectangle grows by Radius left and top, Radius + 1 right and bottom.
    const RECT grown = GetEffectOutputRect(RECT{100, 50, 100 + w, 50 + h}, size);
    EXPECT_EQ(grown.left, 95);
    EXPECT_EQ(grown.top, 45);
    EXPECT_EQ(grown.right, 100 + w + 6);
    EXPECT_EQ(grown.bottom, 50 + h + 6);

    // Two builds within one second agree; pieces cover the picture.
    CCrackEffect again;
    again.radius = 5;
    Apply(again, picture, w, h);
    // The counts must agree before the loop below can index both lists with one counter.
    ASSERT_EQ(again.Pattern().Pieces().size(), crack.Pattern().Pieces().size());
    for (std::size_t i = 0; i < again.Pattern().Pieces().size(); ++i) {
        EXPECT_EQ(again.Pattern().Pieces()[i].displaced.left, crack.Pattern().Pieces()[i].displaced.left);
        EXPECT_EQ(again.Pattern().Pieces()[i].displaced.top, crack.Pattern().Pieces()[i].displaced.top);
    }
    // Each piece's own rectangle is its place in the source. Their areas must add up to 30 * 20 =
    // 600, so a lost strip or a single overlap changes the sum.
    long area = 0;
    for (const auto& p : crack.Pattern().Pieces()) area += (p.own.right - p.own.left) * (p.own.bottom - p.own.top);
    EXPECT_EQ(area, w * h);

    // The cases give radius, crack depth and an upper limit on pieces. Depth 2 allows four pieces,
    // as two rounds of halving would give, and depth 25 must still stay within 10000.
    const struct {
        int radius, depth;
        std::size_t mostPieces;
    } cases[] = {{1, 25, 10000}, {5, 2, 4}, {60, 25, 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " " << c.depth);
        CCrackEffect e;
        e.radius = c.radius;
        e.crackDegree = c.depth;
        e.Degree() = 100.0f;
        Apply(e, picture, w, h);
        EXPECT_LE(e.Pattern().Pieces().size(), c.mostPieces);
        for (const auto& p : e.Pattern().Pieces()) {
            // The shift is the displaced corner minus the original one. It may reach -radius but
            // stays below +radius, so Radius 5 allows -5 to 4.
            const int dx = p.displaced.left - p.own.left, dy = p.displaced.top - p.own.top;
            EXPECT_GE(dx, -c.radius);
            EXPECT_LT(dx, c.radius);
            EXPECT_GE(dy, -c.radius);
            EXPECT_LT(dy, c.radius);
        }
    }
}

TEST_F(ClockHeld, CrackOfEmptyAndThinImages)
{
    // An all-zero object has no pieces and a transparent output.
    CCrackEffect empty;
    // Degree is above zero here, so the empty result comes from the source and not from an effect
    // that is switched off.
    empty.radius = 3;
    empty.Degree() = 50.0f;
    const std::vector<DWORD> out = Apply(empty, std::vector<DWORD>(12 * 8, 0u), 12, 8);
    EXPECT_TRUE(empty.Pattern().Pieces().empty());
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](DWORD p) { return p == 0; }));
    // One pixel wide, and no pixel wide: nothing is read past the image.
    for (const auto& [w, h] : {std::pair{1, 10}, {10, 1}, {0, 10}, {2, 2}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        CCrackEffect thin;
        thin.radius = 2;
        thin.Degree() = 50.0f;
        // For width 0 the source is still built one pixel wide, so data() points at real pixels
        // while Apply is told that the width is 0.
        const std::vector<DWORD> source = Picture(std::max(w, 1), h);
        const std::vector<DWORD> drawn = Apply(thin, source, w, h);
        // Radius 2 adds 2 * 2 + 1 = 5 to each side length, so even the image of no width gets an
        // output, of 5 by 15 pixels.
        EXPECT_EQ(drawn.size(), static_cast<std::size_t>(w + 5) * (h + 5));
        long area = 0;
        for (const auto& p : thin.Pattern().Pieces()) area += (p.own.right - p.own.left) * (p.own.bottom - p.own.top);
        EXPECT_EQ(area, w * h);
    }
    // A stored Radius outside the dialog's range loads inside it.
    for (const auto& [stored, loaded] : {std::pair{0, 1}, {-7, 1}, {100000, 400}, {60, 60}}) {
        CCrackEffect read;
        // The crack record is Radius, crack depth, the effect id 3000 and Degree. The cast keeps
        // the bits of a negative radius, so -7 is read back as -7 and then raised to 1; 100000 is
        // lowered to 400.
        Load(read, Words({static_cast<std::uint32_t>(stored), 25, 3000, FloatBits(4.0f)}), 67);
        EXPECT_EQ(read.radius, loaded);
    }
}

TEST(TransitionEffectsTest, RippleRunsFiveStepsAndLeavesFlatOrThinImages)
{
    const int w = 40, h = 30;
    const std::vector<DWORD> picture = Picture(w, h);
    CRippleEffect ripple;
    // The first Prepare alone advances the water by five steps, so waves exist before anything is
    // drawn. Process then adds one step, which makes six.
    ripple.Prepare(picture.data(), SIZE{w, h}, 0);
    EXPECT_EQ(ripple.FrameCount(), 5u);
    EXPECT_TRUE(std::any_of(ripple.Heights().begin(), ripple.Heights().end(), [](int v) { return v != 0; }));
    std::vector<DWORD> out(picture.size());
    ripple.Process(picture.data(), SIZE{w, h}, out.data(), SIZE{w, h});
    EXPECT_EQ(ripple.FrameCount(), 6u);
    EXPECT_NE(out, picture);

    // No interior, or drops of radius 0: the source.
    for (const auto& [cw, ch, radius] : {std::tuple{1, 30, 3}, {2, 30, 3}, {40, 1, 3}, {40, 2, 3}, {40, 30, 0}}) {
        SCOPED_TRACE(testing::Message() << cw << "x" << ch << " r" << radius);
        CRippleEffect r;
        r.radius = radius;
        const std::vector<DWORD> source = Picture(cw, ch);
        // Three drawings in a row show that the image stays put as the steps go on, and not just
        // at the start.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Apply(r, source, cw, ch), source);
    }

    // A refracted pixel carries the alpha of the pixel it samples; Density 100 shifts safely.
    std::vector<DWORD> halves = picture;
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) halves[static_cast<std::size_t>(y) * w + x] &= 0x00FFFFFFu;
    CRippleEffect shimmer;
    shimmer.weight = 200;
    shimmer.density = 100;
    bool moved = false;
    // Twenty drawings give the waves several chances to carry a pixel across that line; one
    // crossing is enough.
    for (int i = 0; i < 20; ++i) {
        const std::vector<DWORD> drawn = Apply(shimmer, halves, w, h);
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            const DWORD a = drawn[k] >> 24;
            // No value between 0 and 255 may appear, since a refracted pixel is taken over whole
            // and not blended with its neighbours.
            EXPECT_TRUE(a == 0 || a == 255);
            moved = moved || (a != halves[k] >> 24);
        }
    }
    EXPECT_TRUE(moved);
}

// Dissolve and Ripple step their generators with every drawing, so each drawing differs from the
// last; while drawing steps are held (a test comparing two drawings of one frame) every drawing
// starts afresh and gives the pixels of the first.
TEST(TransitionEffectsTest, HeldDrawingStepsGiveEveryDrawingTheFirstOnesPixels)
{
    const int w = 40, h = 30;
    const std::vector<DWORD> picture = Picture(w, h);
    // Each case holds a function that makes a new effect, because the comparison needs objects
    // that have not drawn yet.
    const struct {
        const char* name;
        std::function<std::unique_ptr<CImageEffect>()> make;
    } cases[] = {
        {"Dissolve", [] { auto d = std::make_unique<CDissolveEffect>(); d->Degree() = 20.0f; return d; }},
        {"Ripple", [] { return std::make_unique<CRippleEffect>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CImageEffect> running = c.make();
        const std::vector<DWORD> first = Apply(*running, picture, w, h);
        EXPECT_NE(Apply(*running, picture, w, h), first) << "the second drawing did not step on";
        // The hold applies to all effects, not to one object, so it is lifted again at the end of
        // each case.
        HoldDrawingSteps(true);
        std::unique_ptr<CImageEffect> held = c.make();
        const std::vector<DWORD> heldFirst = Apply(*held, picture, w, h);
        EXPECT_EQ(heldFirst, first);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Apply(*held, picture, w, h), first) << "drawing " << i + 2;
        // An effect that ran on before the hold starts afresh too.
        EXPECT_EQ(Apply(*running, picture, w, h), first);
        HoldDrawingSteps(false);
    }
}

TEST(TransitionEffectsTest, ColorWipeRampReplacesAndCopies)
{
    CTestFolder folder;
    const int w = 256, h = 4;
    // A mask whose column is its value.
    std::vector<DWORD> grey(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) grey[static_cast<std::size_t>(y) * w + x] = PackArgb(255, x, x, x);
    // The mask picture is written under the name that a new effect uses by default, so the effect
    // below finds it without being told.
    std::filesystem::create_directories(folder.File("Wipe"));
    ASSERT_TRUE(CImageFile().Save(folder.File("Wipe/Wipe5.png"), 0, 0, w, h, grey.data()));
    const std::vector<DWORD> picture = Picture(w, h);

    CColorWipeEffect wipe;
    EXPECT_EQ(wipe.mask, folder.File("Wipe/Wipe5.png"));
    wipe.Degree() = 50.0f;
    std::vector<DWORD> out = Apply(wipe, picture, w, h);
    ASSERT_TRUE(wipe.HasMask());
    for (int x = 0; x < w; ++x) {
        // All four rows of the mask are alike, so checking the first row is enough and the column
        // serves as the index.
        const int m = wipe.Mask()[x];
        const DWORD a = out[x] >> 24;
        // High mask values vanish first here, the opposite of the plain wipe table. At Degree 50
        // the ramp runs from 102, fully shown, to 153, fully hidden. For m = 128 the factor is 25
        // * 255 / 51 = 125, and 125 * 255 >> 8 gives alpha 124.
        if (m > 153) EXPECT_EQ(a, 0u) << m;
        else if (m <= 102) EXPECT_EQ(a, 255u) << m;
        else EXPECT_EQ(a, static_cast<DWORD>((static_cast<int>((153 - m) * 255.0 / 51 + 0.5) * 255) >> 8)) << m;
    }
    EXPECT_EQ(wipe.Mask()[0], 0);
    EXPECT_EQ(wipe.Mask()[255], 255);

    // Degree 0 copies; Degree 100 hides all, or shows the fill with the object's alpha.
    wipe.color.type = CFillStyle::kColor;
    wipe.color.color = 0xFF102030;
    // Half-transparent pixels show whether the fill takes over the object's alpha or brings its
    // own 0xFF.
    std::vector<DWORD> halfAlpha = picture;
    for (DWORD& p : halfAlpha) p = (p & 0xFFFFFFu) | 0x80000000u;
    wipe.Degree() = 0.0f;
    EXPECT_EQ(Apply(wipe, picture, w, h), picture);
    wipe.Degree() = 100.0f;
    for (DWORD p : Apply(wipe, picture, w, h)) ASSERT_EQ(p >> 24, 0u);
    wipe.replaceColor = 1;
    // The mask is dropped between drawings, so the next Apply also proves that it is loaded again
    // when needed.
    wipe.FreeMask();
    for (DWORD p : Apply(wipe, halfAlpha, w, h)) ASSERT_EQ(p, 0x80102030u);

    // Replace Color at Degree 50 blends the fill in over the edge ramp.
    wipe.Degree() = 50.0f;
    out = Apply(wipe, halfAlpha, w, h);
    const WipeTable table = wipe.Table();
    for (int x = 0; x < w; ++x) {
        // A factor of 0 gives the pure fill and a full one the source, with the table value halved
        // to fit the blend's scale. The blended alpha is then thrown away and the object's 0x80
        // put back.
        const DWORD expected =
            (LerpArgb(0xFF102030u, halfAlpha[x], table[wipe.Mask()[x]] >> 1) & 0xFFFFFFu) | 0x80000000u;
        EXPECT_EQ(out[x], expected) << x;
    }
    // Mask value 0 lies below the ramp and keeps the source; 200 lies above 153 and shows the
    // plain fill.
    EXPECT_EQ(out[0], halfAlpha[0]);
    EXPECT_EQ(out[200], 0x80102030u);
}

TEST(TransitionEffectsTest, ColorWipeMaskPathsAndUnreadablePictures)
{
    CTestFolder folder;
    const std::vector<DWORD> picture = Picture(8, 8);
    const std::vector<DWORD> grey(64, 0xFF808080u);
    std::filesystem::create_directories(folder.File("Wipe"));
    std::filesystem::create_directories(folder.File("Data/Wipe"));
    // The same name is saved in both folders to show which one wins, while Shipped.png exists in
    // Wipe alone and tests the fallback.
    ASSERT_TRUE(CImageFile().Save(folder.File("Wipe/Shared.png"), 0, 0, 8, 8, grey.data()));
    ASSERT_TRUE(CImageFile().Save(folder.File("Data/Wipe/Shared.png"), 0, 0, 8, 8, grey.data()));
    ASSERT_TRUE(CImageFile().Save(folder.File("Wipe/Shipped.png"), 0, 0, 8, 8, grey.data()));
    // Stores a mask path and returns what loading makes of it. The reader starts with "unchanged",
    // so a load that never sets the mask cannot pass for one that found nothing.
    const auto loaded = [](const std::string& stored) {
        CColorWipeEffect written;
        written.mask = stored;
        CColorWipeEffect read;
        read.mask = "unchanged";
        Load(read, StoreRecord(written), 67);
        return read.mask;
    };
    // A path from another machine finds its name in the Wipe folders, the user's first; names
    // that could leave the folder find nothing.
    EXPECT_EQ(loaded("C:\\Program Files\\Other\\Wipe\\Shared.png"), folder.File("Data/Wipe/Shared.png"));
    EXPECT_EQ(loaded("/elsewhere/Shipped.png"), folder.File("Wipe/Shipped.png"));
    EXPECT_EQ(loaded("/elsewhere/Gone.png"), "");
    EXPECT_EQ(loaded("../../x.png"), "");
    EXPECT_EQ(loaded(".."), "");

    // No mask copies the source, without a word in the status bar.
    SetStatusText("");
    for (const std::string& mask : {std::string(), folder.File("Wipe/Gone.png"), folder.File("Wipe/notes.txt")}) {
        CColorWipeEffect wipe;
        wipe.mask = mask;
        wipe.Degree() = 60.0f;
        EXPECT_EQ(Apply(wipe, picture, 8, 8), picture) << mask;
    }
    EXPECT_EQ(GetStatusText(), "");

    // A damaged picture is reported once over ten renders, and the source is shown.
    const std::string damaged = folder.File("Wipe/Damaged.png");
    {
        std::FILE* f = std::fopen(damaged.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // The bytes begin like a PNG signature but do not complete it, so the file exists and
        // still cannot be read. The hex escape ends before P, which is not a hex digit.
        std::fputs("\x89PNG not really", f);
        std::fclose(f);
    }
    // It is a message box the user acknowledges, not a line in the status bar.
    int reports = 0;
    std::string said;
    const FileErrorBoxSink previousBox = SetFileErrorBoxSink([&](const std::string& text) {
        // Reports about other files are ignored, so the count covers the damaged picture alone.
        if (text.find(damaged) == std::string::npos) return;
        ++reports;
        said = text;
    });
    SetStatusText("");
    CColorWipeEffect wipe;
    wipe.mask = damaged;
    wipe.Degree() = 60.0f;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Apply(wipe, picture, 8, 8), picture);
    // The sink refers to local variables of this test, so the previous one has to be back in place
    // before they go out of scope.
    SetFileErrorBoxSink(previousBox);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(said, damaged + " could not read!");
    EXPECT_EQ(GetStatusText(), "");
}
