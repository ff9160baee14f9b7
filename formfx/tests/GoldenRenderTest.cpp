// What the lattice and block effects draw, through the scene's off-screen render: stored
// golden images, and the pass-through picture wherever an effect's settings leave the object
// unchanged.

#include "TestGridEffect.h"

#include "../../model/tests/GoldenImage.h"
#include "formfx/BlockScaleForm.h"
#include "formfx/DeformToolState.h"
#include "formfx/FlyEffect.h"
#include "formfx/FreeForm.h"
#include "formfx/GridForm.h"
#include "formfx/IllusionEffect.h"
#include "formfx/LensForm.h"
#include "formfx/LibrateFormEffect.h"
#include "formfx/RotateCircleEffect.h"
#include "formfx/ScalarMeshEffect.h"
#include "formfx/SkewForm.h"
#include "model/KeySet.h"
#include "model/MotionKeyTrack.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/NoFormEffect.h"
#include "formfx/WaterWaveForm.h"

#include <cmath>

namespace {

// Every MatchesGolden call below pairs this folder with an image name, so the names must stay
// distinct across all the tests of the fixture.
const std::string kGoldens = golden::GoldenFolder(VEXALOOM_SOURCE_DIR, "formfx");

// A lattice bent hard: a wave across and one down.
void Bend(CTestGridEffect& effect)
{
    CMeshGrid& g = effect.Grid();
    // Each offset depends on the other index, so a row slides sideways as a whole and a column
    // slides up or down as a whole. Row 0 keeps its x because sin 0 is 0, row 1 moves by 14 * sin
    // 1.3, about 13.5, and column 0 gets the full 12 in y.
    for (int j = 0; j < g.V; ++j)
        for (int i = 0; i < g.H; ++i) {
            CFPoint& p = g.At(i, j);
            p.x += 14.0f * std::sin(static_cast<float>(j) * 1.3f);
            p.y += 12.0f * std::cos(static_cast<float>(i) * 1.1f);
        }
}

// Free form after a fixed Enlarge stroke: ten ticks at the rectangle's centre.
void EnlargeStroke(CFormEffect& e, float gridSize)
{
    // The cast to a reference throws std::bad_cast for an effect of another class, so a wrong id
    // in a case table fails the test instead of drawing some other picture.
    auto& form = dynamic_cast<CFreeForm&>(e);
    form.SetGridSize(gridSize);
    form.SetToolRadius(30.0f);
    form.SetStrength(60.0f);
    // The tool and its sub-tool are set through free functions, not on the form, so the choice
    // outlives this effect. Both are set here so that the stroke does not depend on what an
    // earlier test selected.
    SetDeformTool(static_cast<int>(DeformTool::Enlarge));
    SetDeformSubToolOf(static_cast<int>(DeformTool::Enlarge), 0);
    // Render calls the adjust step after SetFormEffect, so this is the rectangle of the effect as
    // the picture holds it. Halving in float keeps the .5 of an odd sum.
    const RECT& r = form.GetRect();
    const CFPoint c(static_cast<float>(r.left + r.right) / 2.0f, static_cast<float>(r.top + r.bottom) / 2.0f);
    for (int tick = 0; tick < 10; ++tick) form.ApplyTimerTool(c);
}

// Grid Form with one lattice point moved by the point editor.
void MoveOneGridPoint(CFormEffect& e)
{
    auto& form = dynamic_cast<CGridForm&>(e);
    // A new form takes its counts from the profile, so they are fixed here to keep the golden
    // image independent of what is stored there.
    form.EnsureGridCount(6, 6);
    form.PointEditor().SelectHit(2, 2);
    // The move is the difference of the two points, here 14 across and 9 down. It is made directly
    // on the editor, so the form has to be told through OnGridChanged afterwards.
    form.PointEditor().MoveSelected(POINT{0, 0}, POINT{14, 9});
    form.OnGridChanged();
}

// An enlarge lens over the picture's upper left and a shrink lens over its lower right (scene).
void TwoLenses(CFormEffect& e)
{
    auto& lenses = dynamic_cast<CLensForm&>(e).Lenses().lenses;
    // Only the second lens is given a kind below; the first relies on a new lens starting as an
    // enlarging one. The two rectangles overlap from x 95 to 110 and y 70 to 95, so the image also
    // covers an area under both lenses.
    lenses.resize(2);
    lenses[0].rect.Set(50.0f, 40.0f, 110.0f, 95.0f);
    lenses[1].rect.Set(95.0f, 70.0f, 145.0f, 120.0f);
    lenses[1].kind = CLensRect::kShrink;
}

} // namespace

// Each Render adds another picture to the scene, so a test that renders more than once calls
// DestroyScene in between. The pixels come back as a vector of their own and can be compared after
// the scene is gone.
class GoldenRenderTest : public GoldenSceneTest {
protected:
    // The picture with the effect on it, rendered at frame 0 in the quality given.
    std::vector<DWORD> Render(std::unique_ptr<CFormEffect> effect, int quality = 1,
                              const std::function<void(CFormEffect&)>& adjust = nullptr)
    {
        CScene& s = GoldenScene();
        s.SetRenderQuality(quality);
        golden::CGoldenPicture* picture = AddPicture(s);
        picture->SetFormEffect(std::move(effect));
        // The unique_ptr has been moved into the picture by now, so the adjust step and the dirty
        // mark must go through GetFormEffect.
        if (adjust) adjust(*picture->GetFormEffect());
        // The adjust steps often write plain fields, which cannot mark the effect as changed, so
        // the mark is set after them and before the frame is drawn.
        picture->GetFormEffect()->SetDirty(1);
        return RenderFrame(s, 0);
    }
    // Takes the same route as the effects under test, so a difference between the two renders
    // comes from the effect alone. The quality must match that of the render it is compared with.
    std::vector<DWORD> PassThrough(int quality = 1) { return Render(std::make_unique<CNoFormEffect>(), quality); }
};

TEST_F(GoldenRenderTest, WaterWobbleAndWave)
{
    struct Case {
        const char* name;
        int id;
        float progress;
    } cases[] = {{"water_wobble_p0", 3, 0.0f}, {"water_wobble_p50", 3, 50.0f}, {"water_wave_p1_5", 7, 1.5f}};
    for (const Case& c : cases) {
        // Ids 3 and 7 both have to yield a CWaterWobbleForm or a class derived from it. Capturing
        // the case by reference is enough, because Render runs the callback before it returns.
        const std::vector<DWORD> px = Render(CFormEffectRegistry::Instance().CreateEffect(c.id), 1, [&](CFormEffect& e) {
            dynamic_cast<CWaterWobbleForm&>(e).Wave().Key().progress = c.progress;
        });
        EXPECT_TRUE(golden::MatchesGolden(kGoldens, c.name, px, golden::kCanvasWidth, golden::kCanvasHeight));
        DestroyScene();
    }
}

TEST_F(GoldenRenderTest, BlockScaleAtHalf)
{
    const std::vector<DWORD> px = Render(std::make_unique<CBlockScaleForm>(), 1, [](CFormEffect& e) {
        auto& block = dynamic_cast<CBlockScaleForm&>(e);
        // Halfway to 100, the degree at which this effect must give the pass-through picture.
        block.Params().degree = 50.0f;
        block.H = 3;
        block.V = 5;
    });
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "blockscale_50_h3_v5", px, golden::kCanvasWidth, golden::kCanvasHeight));
}

namespace {

// Sets the key value of one of the simple mesh effects.
std::function<void(CFormEffect&)> Value(float v)
{
    // The value is captured by copy because the returned function runs later, inside Render, when
    // this call's argument no longer exists.
    return [v](CFormEffect& e) { dynamic_cast<CScalarMeshEffect&>(e).SetValue(v); };
}

std::function<void(CFormEffect&)> Fly(int direction, float degree)
{
    return [=](CFormEffect& e) {
        auto& fly = dynamic_cast<CFlyEffect&>(e);
        fly.direction = direction;
        fly.SetValue(degree);
    };
}

std::function<void(CFormEffect&)> Skew(float h, float v)
{
    // The key is written in place with no setter, so the effect learns of it only through the
    // SetDirty call in Render.
    return [=](CFormEffect& e) { dynamic_cast<CSkewForm&>(e).Params().Key().skew = CFPoint(h, v); };
}

} // namespace

TEST_F(GoldenRenderTest, TheSimpleMeshEffects)
{
    // Each case sets the one or two values shown and leaves the effect's other settings as the
    // registry creates them, so a changed default also shows up as a golden mismatch. Circle Form
    // is neutral at 100 and not at 0, which is why 0 and 50 are its deformed cases.
    const struct {
        const char* name;
        int id;
        std::function<void(CFormEffect&)> adjust;
    } cases[] = {
        {"circle_form_0", 3007, Value(0.0f)},
        {"circle_form_50", 3007, Value(50.0f)},
        {"rotate_circle_25_r10", 3010, Value(25.0f)},
        {"librate_100", 3009, Value(100.0f)},
        {"scale_len_100", 1201, Value(100.0f)},
        {"sphere_wave_100", 1200, Value(100.0f)},
        {"twirl_50", 204, Value(50.0f)},
        {"fly_d0_50", 20, Fly(0, 50.0f)},
        {"fly_d9_50", 20, Fly(9, 50.0f)},
        {"fly_d12_50", 20, Fly(12, 50.0f)},
        {"skew_30_0", 36, Skew(30.0f, 0.0f)},
    };
    for (const auto& c : cases) {
        const std::vector<DWORD> px = Render(CFormEffectRegistry::Instance().CreateEffect(c.id), 1, c.adjust);
        EXPECT_TRUE(golden::MatchesGolden(kGoldens, c.name, px, golden::kCanvasWidth, golden::kCanvasHeight)) << c.name;
        DestroyScene();
    }
}

// Illusion on a picture moving right: the tail of 20 fading copies trails to its left.
TEST_F(GoldenRenderTest, IllusionTrailsBehindTheMotion)
{
    CScene& s = GoldenScene();
    golden::CGoldenPicture* picture = AddPicture(s);
    // Keys at frames 0 and 10, 40 pixels apart.
    const CFPoint at = picture->TransformField().position;
    // SetFrame with 1 as its second argument stores the position set just before it as a key, so
    // each position has to be assigned first. With 0 it only goes to the frame and reads the
    // position back, which the check after the last SetFrame confirms.
    picture->TransformField().position = at + CFPoint(10.0f, 0.0f);
    picture->SetFrame(0, 1);
    picture->TransformField().position = at + CFPoint(50.0f, 0.0f);
    picture->SetFrame(10, 1);
    CMotionKeyTrack* track = picture->GetKeySet().GetPositionTrack();
    ASSERT_EQ(track->GetKeyCount(), 2);
    picture->SetFormEffect(std::make_unique<CIllusionEffect>());
    auto* illusion = dynamic_cast<CIllusionEffect*>(picture->GetFormEffect());
    illusion->SetValue(20.0f);
    illusion->alpha = 100.0f;
    picture->SetFrame(0, 0);
    EXPECT_EQ(picture->TransformField().position, at + CFPoint(10.0f, 0.0f));
    illusion->SetDirty(1);
    const std::vector<DWORD> px = RenderFrame(s, 0);
    // The path runs from x + 10 to x + 50, so its tangent at frame 0 must point right; a tail on
    // the left means nothing unless this holds.
    EXPECT_GT(track->GetPathTangent(0).x, 0.0f);
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "illusion_l20_a100_right", px, golden::kCanvasWidth, golden::kCanvasHeight));
}

TEST_F(GoldenRenderTest, SimpleMeshEffectsThatChangeNothingDrawThePassThroughPicture)
{
    const std::vector<DWORD> plain = PassThrough(1);
    DestroyScene();
    const struct {
        // The neutral value is 100 for Circle Form and 0 for the others. Illusion takes a number
        // of copies, and 0.4 is less than one, so no tail may appear.
        const char* name;
        int id;
        std::function<void(CFormEffect&)> adjust;
    } cases[] = {
        {"Circle Form at 100", 3007, Value(100.0f)}, {"Fly at 0", 20, Fly(1, 0.0f)},
        {"Fly curtain at 0", 20, Fly(11, 0.0f)},      {"Skew (0, 0)", 36, Skew(0.0f, 0.0f)},
        {"Scale Len at 0", 1201, Value(0.0f)},        {"Sphere Wave at 0", 1200, Value(0.0f)},
        {"Librate at 0", 3009, Value(0.0f)},          {"Twirl at 0", 204, Value(0.0f)},
        {"Illusion at 0.4", 1000, Value(0.4f)},
    };
    for (const auto& c : cases) {
        const std::vector<DWORD> px = Render(CFormEffectRegistry::Instance().CreateEffect(c.id), 1, c.adjust);
        DestroyScene();
        EXPECT_TRUE(golden::MatchesRender(px, plain)) << c.name;
    }
}

TEST_F(GoldenRenderTest, CurvedLatticeAtLowAndHigh)
{
    for (int quality : {0, 2}) {
        const std::vector<DWORD> px = Render(std::make_unique<CTestGridEffect>(), quality, [](CFormEffect& e) {
            auto& grid = dynamic_cast<CTestGridEffect&>(e);
            // The lattice size comes first, because Bend shifts the points of the lattice as it
            // stands at that moment.
            grid.SetGridSize(24.0f);
            Bend(grid);
        });
        EXPECT_TRUE(golden::MatchesGolden(kGoldens, quality == 0 ? "curved_lattice_low" : "curved_lattice_high", px,
                                          golden::kCanvasWidth, golden::kCanvasHeight));
        DestroyScene();
    }
}

TEST_F(GoldenRenderTest, SettingsThatChangeNothingDrawThePassThroughPicture)
{
    for (int quality : {0, 2}) {
        // The reference is rendered anew for each quality, so that the effect is the only thing
        // that differs in the comparisons below.
        const std::vector<DWORD> plain = PassThrough(quality);
        DestroyScene();
        // The picture shows: the pass-through render is not empty.
        size_t opaque = 0;
        // Counts the pixels whose alpha byte is not 0. Without this check two blank frames would
        // match each other and every comparison below would pass.
        for (DWORD p : plain) opaque += (p >> 24) != 0;
        EXPECT_GT(opaque, 100u * 80u);

        const std::vector<DWORD> full = Render(std::make_unique<CBlockScaleForm>(), quality, [](CFormEffect& e) {
            dynamic_cast<CBlockScaleForm&>(e).Params().degree = 100.0f;
        });
        DestroyScene();
        EXPECT_TRUE(golden::MatchesRender(full, plain)) << "BlockScale at 100 %, quality " << quality;

        const std::vector<DWORD> still = Render(CFormEffectRegistry::Instance().CreateEffect(3), quality, [](CFormEffect& e) {
            dynamic_cast<CWaterWobbleForm&>(e).Wave().Key().strength = 0.0f;
        });
        DestroyScene();
        EXPECT_TRUE(golden::MatchesRender(still, plain)) << "Water wobble at strength 0, quality " << quality;

        // No adjust step: the lattice keeps its rest points, so drawing through it must not shift
        // a pixel.
        const std::vector<DWORD> flat = Render(std::make_unique<CTestGridEffect>(), quality);
        DestroyScene();
        EXPECT_TRUE(golden::MatchesRender(flat, plain)) << "a lattice at rest, quality " << quality;
    }
}

TEST_F(GoldenRenderTest, ALatticeOfMoreThanSixtyFiveThousandVerticesDrawsThePicture)
{
    const std::vector<DWORD> plain = PassThrough(2);
    DestroyScene();
    int vertices = 0;
    const std::vector<DWORD> fine = Render(std::make_unique<CTestGridEffect>(), 2, [&](CFormEffect& e) {
        auto& grid = dynamic_cast<CTestGridEffect&>(e);
        // 320 steps of 0.4 span 128 pixels and 240 steps span 96; with one point more each way
        // that makes 321 * 241 = 77361 vertices.
        grid.SetGridSize(0.4f); // 321 x 241 points
        // This mesh is built only to count its vertices and is freed when the callback ends.
        std::unique_ptr<CMesh> mesh = grid.CreateMesh();
        vertices = dynamic_cast<CMesh2D&>(*mesh).GetVertexCount();
    });
    // A 16-bit index reaches 65536 vertices at most, so past that number only wider indices or a
    // split mesh can draw the picture whole.
    EXPECT_GT(vertices, 65536);
    EXPECT_TRUE(golden::MatchesRender(fine, plain));
}

TEST_F(GoldenRenderTest, TheHandEditedLatticeForms)
{
    // The same stroke is drawn at two lattice sizes, so the pair shows how the spacing alone
    // affects the result.
    const struct {
        const char* name;
        int id;
        std::function<void(CFormEffect&)> adjust;
    } cases[] = {
        {"free_form_enlarge_grid4", 0, [](CFormEffect& e) { EnlargeStroke(e, 4.0f); }},
        {"free_form_enlarge_grid2", 0, [](CFormEffect& e) { EnlargeStroke(e, 2.0f); }},
        {"grid_form_one_point", 1, &MoveOneGridPoint},
        {"lens_form_two_lenses", 4, &TwoLenses},
    };
    for (const auto& c : cases) {
        const std::vector<DWORD> px = Render(CFormEffectRegistry::Instance().CreateEffect(c.id), 1, c.adjust);
        DestroyScene();
        EXPECT_TRUE(golden::MatchesGolden(kGoldens, c.name, px, golden::kCanvasWidth, golden::kCanvasHeight));
    }
}

TEST_F(GoldenRenderTest, UneditedLatticeFormsDrawThePassThroughPicture)
{
    const std::vector<DWORD> plain = PassThrough(1);
    DestroyScene();
    // These are the ids of the three hand-edited forms above, here with no edit. Render's default
    // quality of 1 matches that of the reference.
    for (int id : {0, 1, 4}) {
        const std::vector<DWORD> px = Render(CFormEffectRegistry::Instance().CreateEffect(id));
        DestroyScene();
        EXPECT_TRUE(golden::MatchesRender(px, plain)) << id;
    }
}
