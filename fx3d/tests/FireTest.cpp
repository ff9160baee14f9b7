// "Fire": its key values and record, the flame system's sources, emission, ageing and sprites,
// the page, and what it draws through the scene's off-screen render.

#include "../../formfx/tests/EffectTestUtil.h"
#include "../../model/tests/GoldenImage.h"
#include "formfx/FormEffectRegistry.h"
#include "fx3d/FireEffect.h"
#include "geometry/FileVersion.h"
#include "geometry/ObjectTransform.h"
#include "geometry/tests/GLFixture.h"
#include "model/Comandmanger.h"
#include "model/KeySet.h"
#include "panels/CustomControls.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/ModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {
// Sets the build number that loading looks at, held in the high word of dwProductVersionLS, and
// resets the version when the scope ends, so a case can't leak into the next.
struct BuildScope {
    explicit BuildScope(int build) { g_FileVersion.dwProductVersionLS = static_cast<DWORD>(build) << 16; }
    ~BuildScope() { ResetFileVersion(); }
};

const std::string kGoldens = golden::GoldenFolder(VEXALOOM_SOURCE_DIR, "fx3d");

// A w x h transparent picture with an opaque rectangle [l, r) x [t, b).
std::vector<DWORD> RectanglePicture(int w, int h, int l, int t, int r, int b)
{
    // Zero is fully transparent. The right and bottom bounds are exclusive: with r = 114 the last
    // opaque column is 113.
    std::vector<DWORD> px(static_cast<size_t>(w * h), 0);
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) px[static_cast<size_t>(y * w + x)] = 0xFFFFC000u;
    return px;
}

// An edge system with its sources found in the picture, seeded.
template <class System>
std::unique_ptr<System> Prepared(const std::vector<DWORD>& px, int w, int h, std::uint32_t seed = 7)
{
    auto s = std::make_unique<System>();
    // The seed comes before Prepare, so that random choices made while the sources are set up
    // repeat as well.
    s->Seed(seed);
    s->Prepare(px.data(), SIZE{w, h}, CFPoint(0.0f, 0.0f));
    return s;
}
} // namespace

// Covers the effect as data: defaults, presets, comparing and blending of key values, and the
// record in the forms that different builds and uses give it.
TEST(FireTest, RegistrationKeyValuesAndRecord)
{
    const auto* info = CFormEffectRegistry::Instance().Lookup(10001);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Fire");
    EXPECT_EQ(info->category, 3);
    CFireEffect fire;
    EXPECT_EQ(fire.HasStayOnly(), 0);
    EXPECT_EQ(fire.mixMode, CFireSystem::kAdditive);
    EXPECT_EQ(fire.emitSourceCount, 80);

    // Presets put the flames out before and after, and light them when fully applied.
    for (int kind : {0, 1, 2}) {
        fire.GetParams().SetPreset(kind);
        EXPECT_EQ(fire.Params().alpha, kind == 2 ? 15.0f : 0.0f) << kind;
    }
    // Equality: the wind as a point, every other value exactly.
    CFireParams a, b;
    EXPECT_EQ(a.IsEqual(b), 1);
    b.wind.y = 1e-6f;
    EXPECT_EQ(a.IsEqual(b), 0);
    // Starts over from a, so that life is the only value that differs. Near 20 neighbouring floats
    // are about 0.000002 apart, so 20.0001 is a distinct number.
    b = a;
    b.life = 20.0001f;
    EXPECT_EQ(a.IsEqual(b), 0);
    // Tween: Number truncated toward zero, the rest blended.
    b = a;
    b.number = 1025;
    b.wind = CFPoint(25.0f, 10.0f);
    CFireParams t;
    t.Tween(a, b, 0.9f);
    // The blend gives 1024 + 0.9 x 1 = 1024.9, which is cut to 1024 and not rounded to 1025. The
    // wind goes from (15, 0) to 15 + 0.9 x 10 = 24 and 0.9 x 10 = 9.
    EXPECT_EQ(t.number, 1024);
    EXPECT_FLOAT_EQ(t.wind.x, 24.0f);
    EXPECT_FLOAT_EQ(t.wind.y, 9.0f);

    // Four ints and the seven key values. A project file keeps no mix mode (it reads back
    // additive), except the files of build 67, which wrote it; an undo or clipboard record keeps it.
    fire.emitSourceCount = 10;
    fire.contourSource = 1;
    fire.vapour = 1;
    fire.mixMode = CFireSystem::kAlphaBlend;
    fire.Params().number = 3000;
    fire.Params().alpha = 40.0f;
    const std::vector<BYTE> undoRecord = StoreEffect(fire);
    ASSERT_EQ(undoRecord.size(), 48u);
    // The flag is global and tells Serialize that a project file is being written. It goes back to
    // 0 at once, or later undo records would lose their mix mode too.
    g_SerializingProject = 1;
    const std::vector<BYTE> fileRecord = StoreEffect(fire);
    g_SerializingProject = 0;
    ASSERT_EQ(fileRecord.size(), 44u);
    // The mix mode is the last four bytes of the longer record, so the project record equals its
    // first 44 bytes.
    EXPECT_TRUE(std::equal(fileRecord.begin(), fileRecord.end(), undoRecord.begin()));
    // The older layouts are all beginnings of the undo record, so one record cut to length serves
    // for every case. 48 bytes hold everything, 44 lack the mix mode, and 40 lack Alpha as well,
    // which then keeps its initial 15.
    struct Case {
        const char* name;
        int project;
        int build;
        size_t bytes;
        float alpha;  // read back
        int32_t mix;
    } cases[] = {{"undo record", 0, kProgramBuildNumber, 48, 40.0f, CFireSystem::kAlphaBlend},
                 {"project file", 1, kProgramBuildNumber, 44, 40.0f, CFireSystem::kAdditive},
                 {"project file of build 67", 1, 67, 48, 40.0f, CFireSystem::kAlphaBlend},
                 {"build 66: additive", 1, 66, 44, 40.0f, CFireSystem::kAdditive},
                 {"build 39: Alpha left as it was", 1, 39, 40, 15.0f, CFireSystem::kAdditive}};
    for (const Case& c : cases) {
        // The build and the project flag must both be set before loading, as together they decide
        // which values are expected. The flag is cleared before the checks.
        BuildScope build(c.build);
        g_SerializingProject = c.project;
        CFireEffect read;
        LoadEffect(read, std::vector<BYTE>(undoRecord.begin(), undoRecord.begin() + static_cast<std::ptrdiff_t>(c.bytes)));
        g_SerializingProject = 0;
        EXPECT_EQ(read.emitSourceCount, 10) << c.name;
        EXPECT_EQ(read.contourSource, 1) << c.name;
        EXPECT_EQ(read.vapour, 1) << c.name;
        EXPECT_EQ(read.Params().number, 3000) << c.name;
        EXPECT_EQ(read.Params().alpha, c.alpha) << c.name;
        EXPECT_EQ(read.mixMode, c.mix) << c.name;
    }
    // A short record leaves everything as it was.
    CFireEffect untouched;
    // The data runs out after some values have already been read. The defaults below show that
    // those values were not taken over one by one.
    EXPECT_ANY_THROW(LoadEffect(untouched, std::vector<BYTE>(undoRecord.begin(), undoRecord.begin() + 30)));
    EXPECT_EQ(untouched.emitSourceCount, 80);
    EXPECT_EQ(untouched.contourSource, 0);
    EXPECT_EQ(untouched.Params().number, 1024);
}

class FireSceneTest : public GoldenSceneTest {};

// Follows the effect inside an object: the keys that the in and out pattern writes, then a full
// trip through the object's record.
TEST_F(FireSceneTest, AppliedInStayOutTheFlamesFadeInAndOutAndTheObjectRecordKeepsEverything)
{
    CScene& s = GoldenScene(17);
    CGraphObj* o = AddSelectedEllipse(s, 0, 16);
    o->SetFormEffect(std::make_unique<CFireEffect>());
    InOutPattern pattern{3, 10, 3};
    o->GetKeySet().ApplyInOutPattern(&pattern);
    auto* fire = dynamic_cast<CFireEffect*>(o->GetFormEffect());
    ASSERT_NE(fire, nullptr);
    // The flames rise over frames 0 to 3, hold until 13 and die down by 16. Frame 8 lies between
    // two equal keys and must not drift.
    const struct {
        int frame;
        float alpha;
    } frames[] = {{0, 0.0f}, {3, 15.0f}, {8, 15.0f}, {13, 15.0f}, {16, 0.0f}};
    for (const auto& f : frames) {
        o->SetFrame(f.frame, 0);
        EXPECT_FLOAT_EQ(fire->Params().alpha, f.alpha) << f.frame;
    }
    // The record that paste and undo keep: settings, keys and the unticked box.
    fire->emitSourceCount = 33;
    fire->contourSource = 1;
    fire->vapour = 1;
    // Differs from the additive default, and the project flag is 0 here, so the record has to
    // bring this value back.
    fire->mixMode = CFireSystem::kAlphaBlend;
    std::unique_ptr<CGraphObj> read = LoadObjectRecord(StoreObjectRecord(*o));
    ASSERT_NE(read, nullptr);
    auto* back = dynamic_cast<CFireEffect*>(read->GetFormEffect());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->emitSourceCount, 33);
    EXPECT_EQ(back->contourSource, 1);
    EXPECT_EQ(back->vapour, 1);
    EXPECT_EQ(back->mixMode, CFireSystem::kAlphaBlend);
    // One key for each turning point of the pattern, at frames 0, 3, 13 and 16.
    EXPECT_EQ(read->GetKeySet().GetFormEffectTrack()->GetKeyCount(), 4);
    // Moving the copy to another frame shows that its keys drive its own effect, not just that
    // they were counted.
    read->SetFrame(8, 0);
    EXPECT_FLOAT_EQ(back->Params().alpha, 15.0f);
}

class FireSystemTest : public GLFixture {};

// Tests the search for edge points first, then how Prepare divides them into clusters, and last
// the fallback for a picture without edges.
TEST_F(FireSystemTest, EdgeSourcesLieOnTheEdgesInClustersOrOnTheBorder)
{
    const int w = 128, h = 96;
    const std::vector<DWORD> px = RectanglePicture(w, h, 14, 18, 114, 78);
    // Every edge point lies within a pixel of the rectangle's border.
    const std::vector<POINT> points = CEdgeFireSystem::FindEdgePoints(px.data(), SIZE{w, h});
    // The rectangle is 100 x 60, so its outline has 2 x 160 - 4 = 316 pixels. The lower bound also
    // stops an empty list from passing the loop below.
    ASSERT_GT(points.size(), 300u);
    for (const POINT& p : points) {
        // The distance to the nearest of the four border lines, where 113 and 77 are the last
        // opaque column and row. The lines run on past the corners, so the second condition keeps
        // the point near the rectangle itself.
        const LONG in = std::min({std::abs(p.x - 14), std::abs(p.x - 113), std::abs(p.y - 18), std::abs(p.y - 77)});
        const bool inside = p.x >= 13 && p.x <= 114 && p.y >= 17 && p.y <= 78;
        ASSERT_TRUE(inside && in <= 1) << p.x << ", " << p.y;
    }
    struct Case {
        int sourceCount, clusters;
    } cases[] = {{80, 81}, {10, 11}, {1, 2}};
    for (const Case& c : cases) {
        auto edge = std::make_unique<CEdgeFireSystem>();
        // This is a request: Prepare overwrites it with the number of clusters it made, one more
        // than asked in these cases.
        edge->sourceCount = c.sourceCount;
        edge->Prepare(px.data(), SIZE{w, h}, CFPoint(0.0f, 0.0f));
        EXPECT_EQ(edge->sourceCount, c.clusters) << c.sourceCount;
        size_t total = 0;
        for (const auto& cluster : edge->GetClusters()) total += cluster.size();
        // The clusters together hold as many points as were found, so dividing them up drops none.
        EXPECT_EQ(total, points.size()) << c.sourceCount;
    }
    // Too few edge points: the border is walked clockwise from the top-left corner for more.
    const std::vector<DWORD> flat(static_cast<size_t>(w * h), 0xFF336699u);
    const std::vector<POINT> border = CEdgeFireSystem::FindEdgePoints(flat.data(), SIZE{w, h});
    // One full walk gives 2 x (128 + 96) = 448 points. It starts at x = 1, so index 126 is the top
    // right corner at x = 127, and index 127 is the first point below it.
    ASSERT_EQ(border.size(), static_cast<size_t>(2 * (w + h)));
    EXPECT_EQ(border[0].x, 1);
    EXPECT_EQ(border[0].y, 0);
    EXPECT_EQ(border[static_cast<size_t>(w - 2)].x, w - 1);
    EXPECT_EQ(border[static_cast<size_t>(w - 1)].y, 1);
    for (const POINT& p : border) EXPECT_TRUE(p.x == 0 || p.y == 0 || p.x == w - 1 || p.y == h - 1);
}

// Uses a disc because its outward direction is known everywhere: it points away from the centre.
TEST_F(FireSystemTest, ContourSamplesAreAPixelApartWithNormalsPointingOutward)
{
    const int w = 96, h = 96;
    // A disc of radius 30 about (48, 48).
    std::vector<DWORD> disc(static_cast<size_t>(w * h), 0);
    // Half a pixel is added to measure from pixel centres, and 900 is the radius 30 squared.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + 0.5 - 48) * (x + 0.5 - 48) + (y + 0.5 - 48) * (y + 0.5 - 48) <= 900.0)
                disc[static_cast<size_t>(y * w + x)] = 0xFFFF0000u;
    const std::vector<CContourSample> samples = CContourFireSystem::FindSamples(disc.data(), SIZE{w, h}, 8);
    // The circumference is 2 x pi x 30, about 188 pixels, so samples a pixel apart must number
    // well over 150.
    ASSERT_GT(samples.size(), 150u);
    // A pixel apart along the fitted outline: straight across, except where a sample pair
    // straddles a corner of the flattened curve, which cuts the corner a little.
    size_t apart = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const CContourSample& s = samples[i];
        const float dx = s.position.x - 48.0f, dy = s.position.y - 48.0f;
        // The product of the normal with the direction from the centre is positive only if the
        // normal points outward.
        EXPECT_GT(s.normal.x * dx + s.normal.y * dy, 0.0f) << i;
        EXPECT_NEAR(std::hypot(s.normal.x, s.normal.y), 1.0f, 1e-3f) << i;
        // The last sample has no successor in the list, so the gap that closes the outline is not
        // measured.
        if (i + 1 < samples.size()) {
            const CFPoint& n = samples[i + 1].position;
            const float d = std::hypot(n.x - s.position.x, n.y - s.position.y);
            EXPECT_TRUE(d > 0.85f && d < 1.01f) << i << ": " << d;
            if (std::fabs(d - 1.0f) <= 0.01f) ++apart;
        }
    }
    // At least this share, 80 percent, must be within 0.01 of a pixel apart; the wider range above
    // is meant for the few pairs at corners.
    EXPECT_GT(apart, samples.size() * 8 / 10);
    // Nothing above the threshold: the whole picture's rectangle is traced.
    const std::vector<DWORD> clear(static_cast<size_t>(40 * 30), 0x05050505u);
    const std::vector<CContourSample> frame = CContourFireSystem::FindSamples(clear.data(), SIZE{40, 30}, 8);
    ASSERT_FALSE(frame.empty());
    // The bounds start inside out, so the first sample replaces all four.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const CContourSample& s : frame) {
        minX = std::min(minX, s.position.x);
        maxX = std::max(maxX, s.position.x);
        minY = std::min(minY, s.position.y);
        maxY = std::max(maxY, s.position.y);
    }
    EXPECT_NEAR(minX, 0.0f, 1.0f);
    EXPECT_NEAR(minY, 0.0f, 1.0f);
    EXPECT_NEAR(maxX, 40.0f, 1.0f);
    EXPECT_NEAR(maxY, 30.0f, 1.0f);
}

// Runs two systems with the same seed side by side, then takes their life away.
TEST_F(FireSystemTest, EmissionIsBoundedRepeatableAndStopsAtNoLife)
{
    const std::vector<DWORD> px = RectanglePicture(128, 96, 14, 18, 114, 78);
    const CObjectTransform transform;
    auto a = Prepared<CEdgeFireSystem>(px, 128, 96);
    auto b = Prepared<CEdgeFireSystem>(px, 128, 96);
    int most = 0;
    for (int step = 0; step < 200; ++step) {
        const int before = a->GetLiveCount();
        a->Update(transform);
        b->Update(transform);
        // The growth of the live count in one step. Flames that die in the same step lower it, so
        // it measures at most the number emitted.
        most = std::max(most, a->GetLiveCount() - before);
        ASSERT_LE(a->GetLiveCount(), 1024);
    }
    // 1024 flames living 20 steps, the effect's own defaults, come to 51.2 a step, which 52 rounds
    // up. The lower bound catches a system that hardly emits.
    EXPECT_LE(most, 52);
    EXPECT_GT(most, 40);
    // The same seed: the same flames.
    ASSERT_EQ(a->GetLiveCount(), b->GetLiveCount());
    for (int i = 0; i < a->GetLiveCount(); ++i) {
        const CFireParticle &p = a->GetParticles()[static_cast<size_t>(i)], &q = b->GetParticles()[static_cast<size_t>(i)];
        ASSERT_TRUE(p.position.Equals(q.position) && p.velocity.Equals(q.velocity) && p.sprite == q.sprite) << i;
    }
    // A life of 0 emits nothing rather than dividing by it.
    auto contour = Prepared<CContourFireSystem>(px, 128, 96);
    // The first system still has flames from the 200 steps, while the contour system has never
    // been updated. Both must end empty, so the 30 steps also let the old flames burn out.
    for (CFireSystem* s : {static_cast<CFireSystem*>(a.get()), static_cast<CFireSystem*>(contour.get())}) {
        s->life = 0.0f;
        for (int step = 0; step < 30; ++step) s->Update(transform);
        EXPECT_EQ(s->GetLiveCount(), 0);
    }
}

// Follows a single flame, so that index 0 is the same one throughout.
TEST_F(FireSystemTest, AFlameAgesThroughYoungMiddleAgedAndOldSprites)
{
    const std::vector<DWORD> px = RectanglePicture(64, 64, 8, 8, 56, 56);
    auto s = Prepared<CEdgeFireSystem>(px, 64, 64);
    s->number = 1;
    s->life = 20.0f;
    const CObjectTransform transform;
    s->Update(transform);
    ASSERT_EQ(s->GetLiveCount(), 1);
    // The check comes before the update. The first pass therefore sees the flame after one step,
    // with life 19, and the last sees it at 0, still in the list.
    for (int step = 0; step < 20; ++step) {
        const CFireParticle& f = s->GetParticles()[0];
        const int stage = f.age < 1.0f / 3.0f ? 0 : (f.age <= 2.0f / 3.0f ? 1 : 2);
        // A stage has six sprites, so 0 to 5 are young, 6 to 11 middle-aged and 12 to 17 old. An
        // age of exactly one third already counts as middle-aged, while two thirds is not yet old.
        EXPECT_EQ(f.sprite / 6, stage) << "age " << f.age;
        EXPECT_EQ(f.life, 19.0f - static_cast<float>(step));
        s->Update(transform);
    }
}

TEST(FireSpriteTest, AlphaFallsOffTowardsTheRimAndVapourIsGrey)
{
    // Vapour fades faster, leaving 1 instead of 6 in the corner. It also loses its colour: red
    // turns to 127 in all three channels, half of 255 cut to a whole number, while white remains
    // white.
    struct Case {
        const char* name;
        DWORD colour;
        bool vapour;
        int centreAlpha, cornerAlpha;
        DWORD cornerColour;
    } cases[] = {{"white", 0xFFFFFFFFu, false, 255, 6, 0xFFFFFF},
                 {"white vapour", 0xFFFFFFFFu, true, 255, 1, 0xFFFFFF},
                 {"red vapour", 0xFFFF0000u, true, 255, 1, 0x7F7F7F}};
    for (const Case& c : cases) {
        // ShadeSprite changes the pixels in place, so every case starts from a new buffer.
        std::vector<DWORD> px(64 * 64, c.colour);
        CFireSystem::ShadeSprite(px.data(), 64, 64, c.vapour);
        // Row 32, column 32 is the middle of the 64 x 64 sprite.
        EXPECT_EQ(static_cast<int>(px[32 * 64 + 32] >> 24), c.centreAlpha) << c.name;
        EXPECT_EQ(static_cast<int>(px[0] >> 24), c.cornerAlpha) << c.name;
        EXPECT_EQ(px[0] & 0xFFFFFFu, c.cornerColour) << c.name;
    }
}

class FireDrawTest : public GoldenSceneTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since it sets up the folder that GetModuleFolder returns
        // below.
        GoldenSceneTest::SetUp();
        // The scene's test folder stands for the program's; the sprites ship there.
        const std::filesystem::path shipped = std::filesystem::path(VEXALOOM_SOURCE_DIR) / "resources" / "bitmaps";
        const std::filesystem::path bitmaps = std::filesystem::path(GetModuleFolder()) / "bitmaps";
        std::filesystem::create_directories(bitmaps);
        for (int i = 0; i < CFireSystem::kSpriteCount; ++i) {
            const std::string name = std::to_string(CFireSystem::kFirstSpriteResource + i) + ".png";
            // Without this option copy_file fails on a file that an earlier test has already put
            // there.
            std::filesystem::copy_file(shipped / name, bitmaps / name, std::filesystem::copy_options::skip_existing);
        }
    }
    // The test picture under Fire after `draws` renders of frame 0.
    std::vector<DWORD> Render(std::unique_ptr<CFireEffect> fire, int draws, CFireEffect** kept = nullptr)
    {
        // The scene stays alive on return, so that callers can go on with the effect; destroying
        // it is left to them.
        CScene& s = GoldenScene();
        golden::CGoldenPicture* picture = AddPicture(s);
        // The pointer is taken before the move. Ownership passes to the picture, so the pointer is
        // good for as long as the scene is. It is null for a render without fire.
        CFireEffect* raw = fire.get();
        picture->SetFormEffect(std::move(fire));
        std::vector<DWORD> px;
        // A draw also moves the flames on, so these are not repeats of one image: only the last is
        // kept.
        for (int i = 0; i < draws; ++i) px = RenderFrame(s, 0);
        if (kept) *kept = raw;
        return px;
    }
};

// Checks how the effect's values arrive in the system at the first draw, then that drawing alone,
// without a change of frame, makes the flames older.
TEST_F(FireDrawTest, AFreshEffectBurnsFromEdgeClustersAndEveryDrawAdvancesTheFlames)
{
    CFireEffect* fire = nullptr;
    Render(std::make_unique<CFireEffect>(5u), 1, &fire);
    CFireSystem* system = fire->GetFireSystem();
    // The system appears with the first draw, and without contourSource it is the one that burns
    // from edge clusters.
    ASSERT_NE(dynamic_cast<CEdgeFireSystem*>(system), nullptr);
    EXPECT_TRUE(system->wind.Equals(CFPoint(15.0f, 0.0f)));
    EXPECT_FLOAT_EQ(system->size, 28.0f);
    EXPECT_FLOAT_EQ(system->life, 20.0f);
    // Alpha is a percentage in the effect and a fraction in the system: 15 becomes 0.15.
    EXPECT_FLOAT_EQ(system->alpha, 0.15f);
    EXPECT_EQ(static_cast<CEdgeFireSystem*>(system)->sourceCount, 81);
    for (int i = 0; i < CFireSystem::kSpriteCount; ++i) EXPECT_TRUE(system->HasSprite(i)) << i;
    // The same frame drawn again: one more step of the flames each time.
    const CFireParticle first = system->GetParticles().front();
    CScene& s = GetScene();
    RenderFrame(s, 0);
    RenderFrame(s, 0);
    const CFireParticle& later = system->GetParticles().front();
    EXPECT_EQ(later.life, first.life - 2.0f);
    DestroyScene();
}

// A test that compares two drawings of one frame (the strip's thumbnail against a fresh one) holds
// the drawing steps: then the flames start again at each draw, so the frame gives one picture
// whatever was drawn before it, and still shows flames of every age.
TEST_F(FireDrawTest, WithTheStepsHeldAFrameDrawnAgainGivesTheSamePicture)
{
    struct Case {
        const char* name;
        int contour;
    } cases[] = {{"edge clusters", 0}, {"contour", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = std::make_unique<CFireEffect>();
        made->contourSource = c.contour;
        CFireEffect* fire = nullptr;
        // The picture without fire, to show later that the held flames are visible at all.
        const std::vector<DWORD> unlit = Render(nullptr, 1);
        DestroyScene();
        // Must be on before the first draw, which otherwise would advance the flames in the usual
        // way.
        HoldDrawingSteps(true);
        const std::vector<DWORD> first = Render(std::move(made), 1, &fire);
        EXPECT_NE(first, unlit) << "no flames drawn";
        const std::vector<CFireParticle>& flames = fire->GetFireSystem()->GetParticles();
        // Sprites from 6 upwards belong to flames past their first third. One ordinary step could
        // not produce them, so the held start must run the flames ahead before drawing.
        EXPECT_TRUE(std::any_of(flames.begin(), flames.end(), [](const CFireParticle& f) { return f.sprite >= 6; }))
            << "only young flames";
        CScene& s = GetScene();
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(RenderFrame(s, 0) == first) << "drawing " << i + 2;
        // The hold applies beyond this scene, so it is lifted within the pass. The next draw then
        // has to differ, which shows that normal stepping is back.
        HoldDrawingSteps(false);
        EXPECT_FALSE(RenderFrame(s, 0) == first) << "the flames no longer step on with each draw";
        DestroyScene();
    }
}

// Covers both blending modes, once with plain flames from the edges and once with vapour from the
// contour.
TEST_F(FireDrawTest, Goldens)
{
    struct Case {
        const char* name;
        int contour, vapour, mix;
    } cases[] = {{"fire_edge_add", 0, 0, CFireSystem::kAdditive},
                 {"fire_edge_blend", 0, 0, CFireSystem::kAlphaBlend},
                 {"fire_contour_vapour_add", 1, 1, CFireSystem::kAdditive},
                 {"fire_contour_vapour_blend", 1, 1, CFireSystem::kAlphaBlend}};
    for (const Case& c : cases) {
        // A fixed seed makes the flames repeatable, without which no stored image could match.
        auto fire = std::make_unique<CFireEffect>(11u);
        fire->contourSource = c.contour;
        fire->vapour = c.vapour;
        fire->mixMode = c.mix;
        // Thirty draws exceed the default life of 20, so the image shows flames of mixed ages and
        // not just the first ones.
        const std::vector<DWORD> px = Render(std::move(fire), 30);
        DestroyScene();
        EXPECT_TRUE(golden::MatchesGolden(kGoldens, c.name, px, golden::kCanvasWidth, golden::kCanvasHeight));
    }
}

class FirePageTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The page's template needs the custom control classes, so they are registered before a
        // dialog is created.
        RegisterCustomControls(nullptr);
        CModalScript::Reset();
        ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 600, nullptr, 0));
    }
    void TearDown() override
    {
        // The window is destroyed while the scene still exists.
        page.DestroyWindow();
        SceneTest::TearDown();
    }
    CCountingPage page;
};

// Clicks the three boxes in turn on one page, so the values and the undo list build up from case
// to case.
TEST_F(FirePageTest, TheBoxesAreOneUndoStepEachAndTheSourceBoxesMakeTheFlamesAnew)
{
    CGraphObj* o = AddSelectedEllipse(InitializedScene(), 0, 10);
    o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(10001));
    auto* fire = dynamic_cast<CFireEffect*>(o->GetFormEffect());
    ASSERT_NE(fire, nullptr);
    std::unique_ptr<CEffectSettingsDlg> dialog = fire->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTemplateId(), 1435);
    // A fresh effect draws additively and shows "Add Mix Mode " ticked.
    auto* add = dynamic_cast<CButton*>(dialog->GetDlgItem(723));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->GetCheck(), BST_CHECKED);
    GetComandManager().Clear();
    // Holding a pointer to the member lets one loop check three different settings. The first box
    // starts ticked, so its click switches to alpha blending; the other two start clear and go to
    // 1.
    struct Case {
        int id;
        int32_t CFireEffect::*member;
        int32_t after;
    } cases[] = {{723, &CFireEffect::mixMode, CFireSystem::kAlphaBlend},
                 {726, &CFireEffect::contourSource, 1},
                 {728, &CFireEffect::vapour, 1}};
    int undo = 0;
    for (const Case& c : cases) {
        auto* box = dynamic_cast<CButton*>(dialog->GetDlgItem(c.id));
        ASSERT_NE(box, nullptr) << c.id;
        // Changing the check by code sends no notification, so the click is sent separately
        // afterwards.
        box->SetCheck(box->GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, BN_CLICKED), 0);
        EXPECT_EQ(fire->*c.member, c.after) << c.id;
        // The expected total grows by two entries, before and after, with each click. The macro
        // evaluates its argument once, so the addition happens once per case.
        EXPECT_EQ(GetComandManager().GetUndoCount(), undo += 2) << c.id;
    }
    EXPECT_EQ(page.changes, 3);
    EXPECT_EQ(fire->GetFireSystem(), nullptr); // made anew, from the contour, at the next draw
    // Undo puts the last box back.
    GetComandManager().Undo();
    // Undo may have replaced the effect object, so it is looked up again and the old pointer is no
    // longer used.
    auto* undone = dynamic_cast<CFireEffect*>(GetScene().GetCurrentObject()->GetFormEffect());
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->vapour, 0);
    // Only the last click is undone: the contour setting from the click before it stays.
    EXPECT_EQ(undone->contourSource, 1);
    // Closes the dialog before TearDown destroys the page that is its parent.
    dialog.reset();
}
