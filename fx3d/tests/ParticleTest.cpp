// The particle engine, its emitters' stored form, presets and the Particle effect's record,
// driven with a seeded generator so that every draw is known.

#include "../../model/tests/SceneFixture.h"
#include "formfx/FormEffectRegistry.h"
#include "fx3d/ParticleEffect.h"
#include "fx3d/ParticlePresetRegistry.h"
#include "geometry/ScopedFileBuild.h"
#include "geometry/ShapeSet.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Checks the particle engine and its stored records by round trips and by stepping a simulation
// whose inputs are pinned. Store and Load turn any object with a Serialize method into bytes and
// back, so the record tests can compare whole images and patch single bytes at known offsets. The
// engine tests share a fixture that seeds the generator and flattens the curves that would scatter
// positions, then step the effect and inspect its particle list. The preset tests work on a
// settings file in a test folder, where attaching reads the file and destroying an attached preset
// writes it, so their blocks depend on running in order.
template <class T>
std::vector<BYTE> Store(T& thing)
{
    CMemFile file;
    {
        // The inner scope ends the archive before the bytes are taken. CArchive buffers its output
        // and flushes when it is destroyed, so reading Data() inside the scope could miss the
        // tail.
        CArchive ar(&file, CArchive::store);
        thing.Serialize(ar);
    }
    return file.Data();
}

// True when the bytes read whole.
template <class T>
bool Load(T& thing, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    try {
        CArchive ar(&file, CArchive::load);
        // Only archive exceptions count as a failed read; any other exception leaves Load and
        // fails the test. Bytes left over after Serialize do not make the result false.
        thing.Serialize(ar);
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

// Replaces the whole table by one point at x 0, which the tests use as a constant value. Because
// the points are changed through a reference, the emitter sees the change at once.
void SetCurve(CParticleEmitter& e, int curve, float value)
{
    CFPointArray& pts = e.Curve(curve).table.Points();
    pts.RemoveAll();
    pts.Add(CFPoint(0.0f, value));
}

void Put32(std::vector<BYTE>& b, std::int32_t v)
{
    // Low byte first, so 1 becomes 01 00 00 00, matching the stored words these tests patch. The
    // cast to unsigned comes before the shift so that a negative value shifts in a defined way.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// An effect whose preset is one plain emitter: no angle spread, speed 0, so positions are known.
class ParticleFixture : public SceneTest {
protected:
    void SetUp() override
    {
        // The scene is set up before the effect is built, and TearDown undoes this in reverse.
        SceneTest::SetUp();
        effect = std::make_unique<CParticleEffect>();
        effect->Random().Seed(7);
        // A 40 by 40 rectangle with its centre at (30, 40); the position checks below are worked
        // out from these numbers.
        effect->SetRect(RECT{10, 20, 50, 60});
        emitter = effect->GetPreset()->emitters[0].get();
        SetCurve(*emitter, kCurveEmitionAngleVariation, 0.0f);
        SetCurve(*emitter, kCurveEmitionAngle, 0.0f);
    }
    void TearDown() override
    {
        // The effect must go while the scene still exists.
        effect.reset();
        SceneTest::TearDown();
    }

    // Copies the pointers out of the linked list, not the particles. They stay usable only until
    // the next step or FreeParticles removes particles.
    std::vector<CParticle*> Particles() const
    {
        std::vector<CParticle*> out;
        for (CParticle* p = effect->GetHead(); p; p = p->next) out.push_back(p);
        return out;
    }

    std::unique_ptr<CParticleEffect> effect;
    // Borrowed from the preset the effect starts with. Once SetPreset or a load has replaced that
    // preset, reach the emitters through GetPreset() instead.
    CParticleEmitter* emitter = nullptr;
};

} // namespace

// Records

TEST(ParticleRecordTest, EmitterStoredFormAndItsReadingRules)
{
    CParticleEmitter fresh;
    CGradient gradient;
    CMemFile gradientFile;
    {
        CArchive ar(&gradientFile, CArchive::store);
        gradient.Serialize(ar);
    }
    const std::vector<BYTE> bytes = Store(fresh);
    // Version and single take 8 bytes, then come 29 tables of 12 bytes each: a 4-byte count and
    // one point of two floats. The gradient ends the record, at offset 356 while every table has
    // one point.
    EXPECT_EQ(bytes.size(), 4u + 4u + 29u * 12u + gradientFile.Data().size());

    // A version other than 2 has no single word: the tables follow at once.
    std::vector<BYTE> old;
    Put32(old, 1);
    old.insert(old.end(), bytes.begin() + 8, bytes.end());
    CParticleEmitter e;
    // Set to something the old record cannot supply: with no single word to read, the 1 must
    // survive the load, while the version is raised to 2.
    e.single = 1;
    ASSERT_TRUE(Load(e, old));
    EXPECT_EQ(e.single, 1);
    EXPECT_EQ(e.version, 2);

    // The six tracks come twice: the second read wins.
    CParticleEmitter source;
    source.alphaTrack.table.Points()[0].y = 33.0f;
    std::vector<BYTE> twice = Store(source);
    // The first copy of "Alpha over life" is the first table: point y at offset 8 + 4 + 4.
    const float other = 77.0f;
    // Only the first copy is changed to 77, so the two copies disagree and the result shows which
    // one is kept.
    std::memcpy(&twice[16], &other, 4);
    CParticleEmitter target;
    ASSERT_TRUE(Load(target, twice));
    EXPECT_EQ(target.alphaTrack.table.Points()[0].y, 33.0f);

    // A three-point table survives.
    CFPointArray& pts = source.Curve(kCurveSize).table.Points();
    pts.RemoveAll();
    for (float x : {0.0f, 40.0f, 100.0f}) pts.Add(CFPoint(x, x / 4.0f));
    source.single = 1;
    CParticleEmitter back;
    ASSERT_TRUE(Load(back, Store(source)));
    EXPECT_EQ(Store(back), Store(source));
    EXPECT_EQ(back.Curve(kCurveSize).table.Points().GetSize(), 3);
    // 70 lies halfway between the points (40, 10) and (100, 25), so linear interpolation gives
    // 17.5.
    EXPECT_FLOAT_EQ(back.CurveAt(kCurveSize, 70.0f), 17.5f);
}

TEST(ParticleRecordTest, DamagedBodiesLeaveTheEmitterAsItWas)
{
    CParticleEmitter source;
    source.single = 1;
    const std::vector<BYTE> good = Store(source);
    // Where the gradient starts when every table holds one point: 8 + 348 = 356.
    const size_t gradientAt = 8 + 29 * 12;
    // Each body damages its own copy of the good record. The first sets the low bytes of the first
    // count to FF 7F, giving 32767 points of 8 bytes, far more than the record has left.
    struct Case {
        const char* name;
        std::function<std::vector<BYTE>()> body;
    } cases[] = {
        {"count beyond the bytes left", [&] { auto b = good; b[8] = 0xFF; b[9] = 0x7F; return b; }},
        {"negative count", [&] { auto b = good; b[8] = b[9] = b[10] = b[11] = 0xFF; return b; }},
        {"truncated gradient", [&] { return std::vector<BYTE>(good.begin(), good.begin() + gradientAt + 6); }},
        {"3-byte body", [&] { return std::vector<BYTE>(good.begin(), good.begin() + 3); }},
        {"gradient without stops", [&] { auto b = good; b[gradientAt] = b[gradientAt + 1] = 0; return b; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CParticleEmitter e;
        // A value unlike the default makes a failed load visible in two ways: if it overwrote the
        // emitter with read data, or if it reset it.
        SetCurve(e, kCurveLife, 42.0f);
        const std::vector<BYTE> before = Store(e);
        EXPECT_FALSE(Load(e, c.body()));
        // Comparing whole stored images covers every stored field, so a read that fails late, in
        // the gradient, must not leave the tables read before it in place.
        EXPECT_EQ(Store(e), before);
    }

    // A table of no points reads, and its curve gives 0.
    std::vector<BYTE> empty(good.begin(), good.begin() + 8);
    // Rebuilds the 29 tables one by one. Table t starts at 8 + 12 * t, so its point is the 8 bytes
    // from 12 + 12 * t; Number gets a count of 0 and no point bytes. Index 6 follows the first
    // copies of the six tracks.
    for (int t = 0; t < 29; ++t) {
        const bool number = t == 6; // the list's first entry, "Number"
        Put32(empty, number ? 0 : 1);
        if (!number) empty.insert(empty.end(), good.begin() + 12 + 12 * t, good.begin() + 20 + 12 * t);
    }
    empty.insert(empty.end(), good.begin() + gradientAt, good.end());
    CParticleEmitter e;
    ASSERT_TRUE(Load(e, empty));
    EXPECT_EQ(e.Curve(kCurveNumber).table.Points().GetSize(), 0);
    EXPECT_EQ(e.CurveAt(kCurveNumber, 50.0f), 0.0f);
}

// Engine

TEST_F(ParticleFixture, NumberIsAPopulationTargetReachedAtNumberOverLifePerStep)
{
    SetCurve(*emitter, kCurveNumber, 10.0f);
    SetCurve(*emitter, kCurveLife, 20.0f);
    std::vector<int> alive;
    for (int step = 0; step < 60; ++step) {
        effect->StepSimulation();
        alive.push_back(effect->CountParticles());
        // The preset has one emitter, so its own count must equal the length of the effect's list
        // after every step.
        EXPECT_EQ(emitter->liveCount, alive.back());
        EXPECT_LE(alive.back(), 10);
    }
    // About 0.5 a step at first: 20 steps give 10 give or take the rounding draws.
    EXPECT_GE(alive[19], 6);
    EXPECT_LE(alive[19], 10);
    // Sixty steps are three lifetimes, long enough for births to balance deaths at exactly the
    // target.
    EXPECT_EQ(alive[59], 10);
}

TEST_F(ParticleFixture, SingleKeepsOneAliveWithAnEmptyStepAfterEachDeath)
{
    emitter->single = 1;
    // The counts repeat every four steps: three with the particle alive and one without.
    SetCurve(*emitter, kCurveLife, 3.0f);
    std::vector<int> alive;
    for (int step = 0; step < 10; ++step) {
        effect->StepSimulation();
        alive.push_back(effect->CountParticles());
    }
    // Born, 3 updates, removed in the step after, one step with none, born again.
    EXPECT_EQ(alive, (std::vector<int>{1, 1, 1, 0, 1, 1, 1, 0, 1, 1}));
}

TEST_F(ParticleFixture, ParticleBornWithoutLifeIsRemovedBeforeItIsDrawn)
{
    // Births per step are Number over Life, which has no finite value here. The list and liveCount
    // are both checked, so neither may keep a trace of a particle that was born and removed within
    // one step.
    SetCurve(*emitter, kCurveLife, 0.0f);
    SetCurve(*emitter, kCurveNumber, 5.0f);
    for (int step = 0; step < 5; ++step) {
        effect->StepSimulation();
        EXPECT_EQ(effect->CountParticles(), 0);
        EXPECT_EQ(emitter->liveCount, 0);
    }
}

TEST_F(ParticleFixture, BirthPositionsFollowTheShape)
{
    // Speed 0 keeps particles where they were born. Number 100 over life 1 asks for about 100
    // births in the first step, so one step gives a good sample.
    SetCurve(*emitter, kCurveVelocity, 0.0f);
    SetCurve(*emitter, kCurveNumber, 100.0f);
    SetCurve(*emitter, kCurveLife, 1.0f);
    // A three-node outline: a right triangle in the rectangle.
    CShapeSet outline;
    CBezierPath triangle;
    CBezierNodeArray nodes;
    nodes.SetSize(3);
    const CFPoint corners[3] = {{10, 20}, {50, 20}, {10, 60}};
    // Both control points lie on the node itself, which makes the sides straight.
    for (int i = 0; i < 3; ++i) nodes[i].point = nodes[i].control1 = nodes[i].control2 = corners[i];
    triangle.SetNodes(nodes);
    // Closing adds the side from (10, 60) back to (10, 20), the x = 10 edge that the check
    // accepts.
    triangle.SetClosed(1);
    outline.AddPath(triangle, 1);

    // Accepts a point on any of the three sides. On the slanted side the two leg fractions add up
    // to 1, as at (30, 40) with 0.5 + 0.5; there the tolerance of 0.01 is a fraction of the
    // 40-pixel leg, or 0.4 pixels along one axis.
    const auto onTriangle = [](const CFPoint& p) {
        const float eps = 0.01f;
        return (std::fabs(p.y - 20) < eps && p.x >= 10 - eps && p.x <= 50 + eps) ||
               (std::fabs(p.x - 10) < eps && p.y >= 20 - eps && p.y <= 60 + eps) ||
               (std::fabs((p.x - 10) / 40 + (p.y - 20) / 40 - 1) < eps);
    };
    // Positions are judged against the 40 by 40 rectangle: centre (30, 40) and half sizes of 20. A
    // figure without an outline falls back to the centre, like Point.
    struct Case {
        const char* name;
        int shape;
        bool withOutline;
        std::function<bool(const CFPoint&)> holds;
    } cases[] = {
        {"Point", kShapePoint, false, [](const CFPoint& p) { return p.x == 30 && p.y == 40; }},
        {"Line", kShapeLine, false, [](const CFPoint& p) { return p.y == 40 && p.x >= 10 && p.x <= 50; }},
        {"Rectangle", kShapeRectangle, false,
         [](const CFPoint& p) { return p.x >= 10 && p.x <= 50 && p.y >= 20 && p.y <= 60; }},
        {"Elipse", kShapeEllipse, false,
         [](const CFPoint& p) { return std::pow((p.x - 30) / 20, 2) + std::pow((p.y - 40) / 20, 2) <= 1.0001; }},
        {"Firgure", kShapeFigure, true, onTriangle},
        {"Firgure without outline", kShapeFigure, false, [](const CFPoint& p) { return p.x == 30 && p.y == 40; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Particles of the previous shape would otherwise be judged by this shape's rule.
        effect->FreeParticles();
        effect->SetOutline(c.withOutline ? &outline : nullptr);
        // Rebuilt after every SetOutline, also for null, so that the last case does not go on
        // using the triangle's segments.
        effect->BuildOutlineSegments();
        effect->System().shape = c.shape;
        effect->StepSimulation();
        const std::vector<CParticle*> born = Particles();
        // Guards the loop below, which would pass without checking anything if no particle had
        // been born.
        ASSERT_GT(born.size(), 50u);
        for (CParticle* p : born) EXPECT_TRUE(c.holds(p->position)) << p->position.x << ", " << p->position.y;
    }
    // Truncated halves of an odd rectangle.
    effect->FreeParticles();
    // The sides are 7 long and 7 / 2 truncates to 3, so the centre is -3 + 3 = 0 and not 0.5.
    effect->SetRect(RECT{-3, -3, 4, 4});
    effect->System().shape = kShapePoint;
    effect->StepSimulation();
    EXPECT_EQ(Particles().front()->position, CFPoint(0.0f, 0.0f));
}

TEST_F(ParticleFixture, TintWeightAndMover)
{
    CParticle p;
    p.emitter = emitter;
    CRandomGenerator random;
    CColorOverLifeTrack& colour = emitter->colorTrack;
    colour.gradient.count = 1;
    colour.gradient.colors[0] = 0xFF204060;
    // At strength 50 each channel is the mean of gradient and tint: red 0x20 and 0xA0 give 0x60.
    // The top bytes differ, FF against 00, and are not compared.
    colour.tint = 0x00A0C0E0;
    struct Case {
        float strength;
        DWORD expected;
    } cases[] = {{0.0f, 0x204060}, {100.0f, 0xA0C0E0}, {50.0f, 0x6080A0}};
    for (const Case& c : cases) {
        p.tintStrength = c.strength;
        colour.Apply(p, random);
        EXPECT_NEAR(p.red * 255.0f, static_cast<float>((c.expected >> 16) & 0xFF), 1e-3f);
        EXPECT_NEAR(p.green * 255.0f, static_cast<float>((c.expected >> 8) & 0xFF), 1e-3f);
        EXPECT_NEAR(p.blue * 255.0f, static_cast<float>(c.expected & 0xFF), 1e-3f);
    }

    // "Weight over life" 60 with weight 1.0 pulls 0.6 pixels a step; the mover skips the first.
    CParticle q;
    q.emitter = emitter;
    // life0 keeps the life at birth. Two updates take life from 10 to 8, and age is the fraction
    // used up: 2 / 10 = 0.2.
    q.life = q.life0 = 10.0f;
    q.weight = 1.0f;
    q.velocity = q.direction0 = CFPoint(2.0f, 0.0f);
    emitter->UpdateParticle(q, random);
    // Velocity over life 50 scales the birth direction by 0.05; it applies after the mover.
    EXPECT_FLOAT_EQ(q.position.x, 0.0f);
    // The pull is 60 / 100 * 1.0 and acts already in the first update, while x stays at 0.
    EXPECT_FLOAT_EQ(q.position.y, 0.6f);
    emitter->UpdateParticle(q, random);
    // The first update left a velocity of 2.0 * 0.05 = 0.1, which the mover adds here. Had the
    // starting velocity been used unscaled, x would be 2.
    EXPECT_FLOAT_EQ(q.position.x, 0.1f);
    EXPECT_FLOAT_EQ(q.position.y, 1.2f);
    EXPECT_FLOAT_EQ(q.life, 8.0f);
    EXPECT_FLOAT_EQ(q.age, 0.2f);
}

TEST_F(ParticleFixture, CycleOfTwoAlternatesAndFramesStepOnce)
{
    // Two steps are the shortest cycle that still shows both ends; t begins at 1, not 0, because
    // it is read after the first step.
    effect->cycleLength = 2;
    std::vector<float> ts;
    for (int i = 0; i < 4; ++i) {
        effect->StepSimulation();
        ts.push_back(effect->GetLastT());
    }
    EXPECT_EQ(ts, (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}));

    CScene& s = InitializedScene();
    s.GetFrameList()->SetFrameCount(20, 0, 0);
    // The four steps above have already been counted, so the checks below use the difference.
    const int before = effect->GetSteps();
    const auto drawFrame = [&](int frame) {
        s.SetCurrentFrame(frame, 0);
        effect->UpdateParticles();
        return effect->GetSteps() - before;
    };
    EXPECT_EQ(drawFrame(3), 1);
    // Drawing the same frame again must not advance the simulation.
    EXPECT_EQ(drawFrame(3), 1);
    EXPECT_EQ(drawFrame(4), 2);
    EXPECT_EQ(drawFrame(5), 3);
    // A jump from frame 5 to 9 is still one step; skipped frames are not caught up.
    EXPECT_EQ(drawFrame(9), 4);
}

// Presets

TEST(ParticlePresetTest, RegistryOrderAndReplacement)
{
    std::vector<std::string> names;
    for (const auto* e : CParticlePresetRegistry::Instance().List()) names.push_back(e->name);
    // Pins the spelling and capitals as well as the order. The settings file is called after the
    // preset, as in "Fire work.dat", so renaming a preset would leave its saved settings behind.
    EXPECT_EQ(names, (std::vector<std::string>{"Fire work", "super colorful", "Heavy fire sparkles", "simple burst",
                                               "simple white smokes", "Explosion", "shooting star", "spinning",
                                               "shoot out", "spinners", "photon"}));
    // A registry of its own keeps the shared instance unchanged for other tests.
    CParticlePresetRegistry r;
    r.Register(5, "first", [] { return std::make_unique<CParticlePreset>(5, "first", std::vector<std::string>{"a"}); });
    r.Register(5, "second", [] { return std::make_unique<CParticlePreset>(5, "second", std::vector<std::string>{}); });
    ASSERT_EQ(r.List().size(), 1u);
    // Registering an id again replaces both the listed name and the factory, and adds no second
    // entry.
    EXPECT_EQ(r.Lookup(5)->name, "second");
    EXPECT_EQ(r.Create(5)->GetName(), "second");
    EXPECT_EQ(r.Create(6), nullptr);
}

TEST(ParticlePresetTest, SettingsFilesAreKeptInTheUsersFolder)
{
    // Must exist before any preset attaches, since the settings are expected inside it.
    CTestFolder folder;
    const std::string settings = folder.File("Texture/Fire work.dat");
    const auto make = [] { return CParticlePresetRegistry::Instance().Create(10); };
    {
        // A first start without a Texture folder: the defaults, and the file once it goes.
        CParticleSystem system;
        // Declared after system so that it is destroyed first: the file written as the preset goes
        // also holds the system's tint and shape, so the system must still be alive then.
        std::unique_ptr<CParticlePreset> p = make();
        p->Attach(&system, 1);
        EXPECT_EQ(Store(*p->emitters[1]), Store(*make()->emitters[1]));
        ASSERT_EQ(p->emitters.size(), 4u);
        EXPECT_EQ(p->emitters[3]->name, "Paticle 3");
        SetCurve(*p->emitters[1], kCurveSize, 12.0f);
        p->mixMode = 1;
        system.tint = 0x123456;
        system.shape = kShapeEllipse;
        p->ReadDefaults(); // no defaults file: nothing changes
        EXPECT_EQ(p->emitters[1]->CurveAt(kCurveSize, 0), 12.0f);
    }
    ASSERT_TRUE(std::filesystem::exists(settings));
    {
        // The next attach starts from it: mix mode, the system's words and every emitter.
        CParticleSystem system;
        std::unique_ptr<CParticlePreset> p = make();
        p->Attach(&system, 1);
        EXPECT_EQ(p->mixMode, 1);
        EXPECT_EQ(system.tint, 0x123456u);
        EXPECT_EQ(system.shape, kShapeEllipse);
        EXPECT_EQ(p->emitters[1]->CurveAt(kCurveSize, 0), 12.0f);
        // Emitter 0 keeps its 5 while emitter 1 reads 12, so the values return to the emitter they
        // came from.
        EXPECT_EQ(p->emitters[0]->CurveAt(kCurveSize, 0), 5.0f);
        std::filesystem::copy_file(settings, folder.File("Texture/Fire workDefault.dat"));
        // 3 differs from both the built-in 5 and the saved 12, so the 12 below can only come from
        // the defaults file.
        SetCurve(*p->emitters[1], kCurveSize, 3.0f);
        p->ReadDefaults();
        EXPECT_EQ(p->emitters[1]->CurveAt(kCurveSize, 0), 12.0f);
        p->Detach();
    }
    {
        // A file cut short loads as the defaults.
        const auto size = std::filesystem::file_size(settings);
        // Only the last 10 bytes go, so the mix mode, shape and size could still be read from what
        // remains. The checks expect defaults for all of them: a file is used whole or not at all.
        std::filesystem::resize_file(settings, size - 10);
        CParticleSystem system;
        std::unique_ptr<CParticlePreset> p = make();
        p->Attach(&system, 1);
        EXPECT_EQ(p->mixMode, 0);
        EXPECT_EQ(system.shape, kShapePoint);
        EXPECT_EQ(p->emitters[1]->CurveAt(kCurveSize, 0), 5.0f);
        p->Detach();
    }
    // A preset never attached writes nothing.
    std::filesystem::remove(settings);
    make().reset();
    EXPECT_FALSE(std::filesystem::exists(settings));
}

// The effect's record

namespace {

std::vector<BYTE> StoreEffect(CParticleEffect& e)
{
    return Store(e);
}

} // namespace

TEST_F(ParticleFixture, EffectRecordRestoresPresetFlagsAndCycleLength)
{
    // Frees the preset that the fixture's emitter pointer refers to; from here on the test goes
    // through GetPreset().
    effect->SetPreset(CParticlePresetRegistry::Instance().Create(20));
    effect->onFront = 0;
    effect->hideObject = 1;
    effect->cycleLength = 40;
    effect->System().shape = kShapeLine;
    SetCurve(*effect->GetPreset()->emitters[4], kCurveSpin, 90.0f);
    // The cases below rely on this layout: the preset id in the first bytes, the hide word at
    // offsets 8 to 11 and the cycle length in the last four.
    const std::vector<BYTE> record = StoreEffect(*effect);

    // The settings file of "Explosion" says otherwise: the stored preset wins.
    effect->GetPreset()->WriteSettingsFile();
    {
        CParticleEffect other;
        // A change to the preset about to be replaced must not show up in the loaded effect.
        SetCurve(*other.GetPreset()->emitters[0], kCurveSize, 9.0f);
        ASSERT_TRUE(Load(other, record));
        EXPECT_EQ(other.GetPreset()->GetId(), 20);
        EXPECT_EQ(other.onFront, 0);
        EXPECT_EQ(other.hideObject, 1);
        EXPECT_EQ(other.cycleLength, 40) << "an undo or copy record";
        EXPECT_EQ(other.System().shape, kShapeLine);
        EXPECT_EQ(other.GetPreset()->emitters[4]->CurveAt(kCurveSpin, 0), 90.0f);
        // Storing again must give the same bytes, which also covers fields not checked one by one.
        EXPECT_EQ(StoreEffect(other), record);
    }
    {
        // A project file has the field, and an effect read from it the cycle of 100 steps.
        g_SerializingProject = 1;
        CParticleEffect other;
        // The result is kept so the global flag can be cleared before the assertion. A failing
        // ASSERT returns at once and would leave the flag set for later tests.
        const bool loaded = Load(other, record);
        g_SerializingProject = 0;
        ASSERT_TRUE(loaded);
        EXPECT_EQ(other.cycleLength, 100);
        EXPECT_EQ(other.GetPreset()->GetId(), 20);
        EXPECT_EQ(other.hideObject, 1);
    }
    {
        // Before build 67 the cycle length was not stored: 100.
        CScopedFileBuild build(66);
        CParticleEffect other;
        // The last four bytes are the cycle length, which this build's reader must not ask for.
        ASSERT_TRUE(Load(other, std::vector<BYTE>(record.begin(), record.end() - 4)));
        EXPECT_EQ(other.cycleLength, 100);
    }
    {
        // Build 7 had no hide word.
        CScopedFileBuild build(7);
        std::vector<BYTE> seven(record.begin(), record.begin() + 8);
        // Skips offsets 8 to 11, the hide word, and drops the cycle length too, because build 7 is
        // also older than 67.
        seven.insert(seven.end(), record.begin() + 12, record.end() - 4);
        CParticleEffect other;
        ASSERT_TRUE(Load(other, seven));
        EXPECT_EQ(other.hideObject, 0);
        EXPECT_EQ(other.GetPreset()->GetId(), 20);
    }
    {
        // An id no preset has fails the read; the effect read into is unchanged.
        std::vector<BYTE> unknown = record;
        // Changes the low byte of the id, turning 20 into 99.
        unknown[0] = 99;
        CParticleEffect other;
        const std::vector<BYTE> before = StoreEffect(other);
        EXPECT_FALSE(Load(other, unknown));
        EXPECT_EQ(StoreEffect(other), before);
    }
    // Clamped cycle lengths.
    std::vector<BYTE> huge = record;
    const std::int32_t big = 1 << 30;
    // Overwrites the cycle length with 1073741824. The read succeeds and limits the value rather
    // than rejecting the record.
    std::memcpy(&huge[huge.size() - 4], &big, 4);
    CParticleEffect other;
    ASSERT_TRUE(Load(other, huge));
    EXPECT_EQ(other.cycleLength, CParticleEffect::kCycleMax);
}

TEST(ParticleRegistryTest, ParticleIsASpecialEffect)
{
    const auto* info = CFormEffectRegistry::Instance().Lookup(kParticleEffectId);
    // Stops here when the id is not registered, because the next checks dereference the pointer.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Particle");
    EXPECT_EQ(info->category, 3);
}
