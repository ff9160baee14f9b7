/*
 * Checks the functions that give brush styles their texture, both called directly on small images
 * and through a CPaintBrush that builds its stamp and prepares dabs. Random results come from
 * seeded generators: a test either repeats the same draws and compares exact pixels, or checks
 * bounds that hold for scattered output. The inputs are mostly images of one colour, so a result
 * pixel shows whether it came from the base, was cleared or was left untouched.
 */
#include "geometry/ArgbImage.h"
#include "geometry/MaskImage.h"
#include "paint/BrushStyles.h"
#include "paint/FillRender.h"
#include "paint/PaintBrush.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

CArgbImage Opaque(int w, int h, DWORD colour = 0xFF336699)
{
    CArgbImage img;
    img.Create({0, 0, w, h});
    img.Fill(colour);
    return img;
}

// Copies the pixels into a vector, so that two images compare by content and a result outlives its
// brush.
std::vector<DWORD> Bytes(const CArgbImage& img)
{
    return std::vector<DWORD>(img.pixels, img.pixels + img.PixelCount());
}

}  // namespace

TEST(BrushStyles, BristleAtFullDensityIsNoiseOnly)
{
    CMaskImage grid;
    BristleGrid(grid, 20, 1.0f);
    // A grid of 255 everywhere takes nothing away, which is why the expected stamp below can be
    // made without the grid.
    for (std::size_t k = 0; k < grid.ByteCount(); ++k) ASSERT_EQ(grid.bits[k], 255);

    // The brush's stamp is then the shape times the noise drawn from its own generator.
    CPaintBrush brush;
    brush.width = 16.0f;
    brush.style = CPaintBrush::kBristle;
    brush.density = 1.0f;
    // The seed must be set before BuildStamp, which draws the noise. The expected side starts its
    // own generator at 7 and has to draw the same numbers in the same order.
    brush.Random().Seed(7);
    brush.BuildStamp();

    CMaskImage mask;
    brush.RenderStampMask(mask);
    CRandomGenerator rng(7);
    BristleNoise(mask, 1.0f, rng);
    CArgbImage expected;
    // Width 16 gives a stamp of 18 by 18: one pixel of margin on each side, hence the mask offset
    // of (1, 1).
    expected.Create({0, 0, 18, 18});
    RenderFillSimple(brush.colour, expected);
    expected.ApplyMask(mask, 1, 1);
    EXPECT_EQ(Bytes(brush.GetBaseStamp()), Bytes(expected));
}

TEST(BrushStyles, BristleGridTipsAreOneOverDensityApart)
{
    CMaskImage grid;
    BristleGrid(grid, 64, 0.1f);
    // Tips at 32 +- 10k - 0.5 fall between columns 31 + 10k and 32 + 10k.
    int set = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (!grid.bits[y * 64 + x]) continue;
            ++set;
            ASSERT_TRUE(x % 10 == 1 || x % 10 == 2) << x;
            ASSERT_TRUE(y % 10 == 1 || y % 10 == 2) << y;
        }
    for (int k : {11, 21, 31, 41, 51})
        EXPECT_GT(grid.bits[k * 64 + k], 0) << k;
    // Seven tips fit on an axis, from 1.5 to 61.5 in steps of 10. That makes 49 tips, and each
    // covers the 2 by 2 pixels around it.
    EXPECT_EQ(set, 7 * 7 * 4);
}

TEST(BrushStyles, ChineseSplatterCountsAndSpreadOne)
{
    CRandomGenerator rng(3);
    CMaskImage out;
    EXPECT_EQ(ChineseSplatter(out, 4, 1.5f, 0.5f, rng), 9);
    // A spread of 1 (distribute 0) takes the limit of the sum and still splats.
    EXPECT_EQ(ChineseSplatter(out, 32, 1.0f, 0.5f, rng), 64);
    int nonzero = 0;
    for (std::size_t k = 0; k < out.ByteCount(); ++k) nonzero += out.bits[k] != 0;
    // Splats land at random and may overlap, so the bound is low and only rules out a nearly empty
    // mask.
    EXPECT_GT(nonzero, 20);

    CPaintBrush brush;
    brush.style = CPaintBrush::kChineseBrush;
    brush.distribute = 0.0f;
    brush.BuildStamp();
    int visible = 0;
    for (DWORD p : Bytes(brush.GetBaseStamp())) visible += (p >> 24) != 0;
    EXPECT_GT(visible, 0);
}

TEST(BrushStyles, ChalkPicksWithRepetition)
{
    const CArgbImage base = Opaque(20, 20);
    // The dab starts in a colour the base lacks, so a pixel that ChalkScatter failed to write
    // would fail the colour check below.
    CArgbImage dab = Opaque(20, 20, 0x12345678);
    CRandomGenerator rng(11);
    ChalkScatter(dab, base, 1.0f, rng);
    int transparent = 0;
    for (DWORD p : Bytes(dab)) {
        transparent += p == 0;
        if (p) {
            ASSERT_EQ(p & 0xFFFFFF, 0x336699u);
        }
    }
    // Because picks repeat, some pixels are hit more than once and others not at all, even at
    // strength 1. The clear ones therefore number more than 0 and fewer than all 400.
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 400);
}

TEST(BrushStyles, CharcoalLeavesBorderNeighboursAlone)
{
    // Two rows: every pixel is on the border, so no neighbour is ever written at half alpha.
    const CArgbImage base = Opaque(10, 2);
    CArgbImage dab = Opaque(10, 2);
    CRandomGenerator rng(5);
    CharcoalScatter(dab, base, 1.0f, rng);
    int picked = 0;
    for (DWORD p : Bytes(dab)) {
        ASSERT_TRUE(p == 0 || p == 0xFF336699u) << std::hex << p;
        picked += p != 0;
    }
    EXPECT_GT(picked, 0);

    // Inside, picks bring half-transparent neighbours.
    const CArgbImage big = Opaque(16, 16);
    CArgbImage out = Opaque(16, 16);
    CharcoalScatter(out, big, 1.0f, rng);
    std::set<DWORD> alphas;
    for (DWORD p : Bytes(out)) alphas.insert(p >> 24);
    // Half of 255, rounded down, is 0x7F.
    EXPECT_TRUE(alphas.count(0x7F));
}

TEST(BrushStyles, CrayonMapPullsTowardsTheCentre)
{
    CCrayonMap map;
    BuildCrayonMap(map, 20, 20);
    ASSERT_EQ(map.size(), 400u);
    // The centre and the corners stay; between them a pixel is pulled in by its distance.
    EXPECT_EQ(map[10 * 20 + 10].x, 10);
    EXPECT_EQ(map[10 * 20 + 10].y, 10);
    EXPECT_EQ(map[0].x, 0);
    // The numbers fit an offset from the centre scaled by its distance over the corner distance,
    // 14.14. For (5, 5) the distance is 7.07, so the offset -5 halves to -2.5 and 7.5 is cut to 7.
    // For (15, 10) it is 5, so 5 shrinks to 1.77 and 11.77 is cut to 11.
    EXPECT_EQ(map[5 * 20 + 5].x, 7);
    EXPECT_EQ(map[5 * 20 + 5].y, 7);
    EXPECT_EQ(map[10 * 20 + 15].x, 11);
    for (const CrayonPoint& p : map) {
        ASSERT_GE(p.x, 0);
        ASSERT_LT(p.x, 20);
        ASSERT_GE(p.y, 0);
        ASSERT_LT(p.y, 20);
    }
}

namespace {

// Particles placed by the test instead of at random.
class PlacedParticles : public COilParticles {
public:
    PlacedParticles(CRandomGenerator& rng, std::vector<Particle> particles) : COilParticles(rng), m_toPlace(particles) {}
    void Spawn() override
    {
        for (const Particle& p : m_toPlace) AddParticle(p);
        // Clearing the list means that a further Spawn adds nothing, so the particle count stays
        // as the test set it.
        m_toPlace.clear();
    }

private:
    std::vector<Particle> m_toPlace;
};

}  // namespace

TEST(BrushStyles, OilPaintsOnlyUnderVisibleParticles)
{
    CRandomGenerator rng(9);
    const CArgbImage base = Opaque(32, 32);
    std::vector<PickupCell> samples(32 * 32);  // a transparent canvas picked up
    CArgbImage dab = Opaque(32, 32);

    COilParticles::Particle hidden;
    hidden.x = hidden.y = 16.0f;
    hidden.life = 60.0f;
    hidden.size = 7;
    hidden.colour = 0;
    PlacedParticles none(rng, {hidden});
    none.Process(dab, base, samples.data());
    // The dab began opaque, so zeros here also show that Process clears what no visible particle
    // covers.
    for (DWORD p : Bytes(dab)) ASSERT_EQ(p, 0u);

    // Only the colour differs from the hidden particle, so any paint now is due to that field
    // alone.
    COilParticles::Particle shown = hidden;
    shown.colour = 40;
    PlacedParticles one(rng, {shown});
    one.Process(dab, base, samples.data());
    int painted = 0;
    for (DWORD p : Bytes(dab)) {
        ASSERT_TRUE(p == 0 || p == 0xFF336699u);
        painted += p != 0;
    }
    // One round dot of side 8 (the offset may push part of it off the dab).
    EXPECT_GT(painted, 10);
    EXPECT_LE(painted, 64);
}

TEST(BrushStyles, SameSeedSameDab)
{
    for (int style : {CPaintBrush::kChalk, CPaintBrush::kCharCoal, CPaintBrush::kCrayon, CPaintBrush::kOilPaint,
                      CPaintBrush::kBristle, CPaintBrush::kChineseBrush}) {
        std::vector<DWORD> runs[3];
        for (int run = 0; run < 3; ++run) {
            CPaintBrush brush;
            brush.width = 24.0f;
            brush.style = style;
            // Runs 0 and 1 share a seed and must match. Run 2 has another seed and must differ,
            // which shows that the style really draws from the generator.
            brush.Random().Seed(run == 2 ? 99 : 42);
            brush.BuildStamp();
            // Styles without oil samples return null here. Width 24 has a stamp of 26 by 26 cells,
            // counting the margin.
            if (PickupCell* samples = brush.GetOilSamples())
                for (int i = 0; i < 26 * 26; ++i) samples[i] = {0x80FF0000u, 1};
            brush.PrepareDab(5, 5, 0.0f, 1.0f);
            // The second dab starts from the generator state and particles left by the first, so a
            // difference carried between dabs shows up too.
            brush.PrepareDab(6, 5, 0.0f, 1.0f);
            runs[run] = Bytes(brush.GetDab());
        }
        EXPECT_EQ(runs[0], runs[1]) << style;
        EXPECT_NE(runs[0], runs[2]) << style;
    }
}
