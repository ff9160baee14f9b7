// What the Particle effect draws through the scene's off-screen render: its golden frames, the
// sprite turn, the object hidden behind its particles, and the sprites loaded once per set of
// GL contexts.

#include "../../model/tests/GoldenImage.h"
#include "fx3d/ParticleEffect.h"
#include "fx3d/ParticlePresetRegistry.h"
#include "geometry/GLRenderer.h"
#include "platform/Clock.h"

#include <filesystem>

namespace {

const std::string kGoldens = golden::GoldenFolder(VEXALOOM_SOURCE_DIR, "fx3d");

void SetCurve(CParticleEmitter& e, int curve, float value)
{
    CFPointArray& pts = e.Curve(curve).table.Points();
    pts.RemoveAll();
    pts.Add(CFPoint(0.0f, value));
}

class ParticleDrawTest : public GoldenSceneTest {
protected:
    // The shipped sprites and preset files in the test's program folder.
    void ShipTextures()
    {
        std::filesystem::copy(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Texture", m_folder.File("Texture"),
                              std::filesystem::copy_options::recursive);
    }

    CParticleEffect* Place(CScene& s, int preset)
    {
        golden::CGoldenPicture* picture = AddPicture(s);
        picture->SetFormEffect(std::make_unique<CParticleEffect>());
        auto* effect = dynamic_cast<CParticleEffect*>(picture->GetFormEffect());
        effect->Random().Seed(1);
        effect->SetPreset(CParticlePresetRegistry::Instance().Create(preset));
        return effect;
    }

    static int Lit(const std::vector<DWORD>& px)
    {
        int n = 0;
        for (DWORD p : px) n += (p & 0xFFFFFF) != 0 ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(ParticleDrawTest, SimpleBurstAtFrameTenInAddAndModulate)
{
    ShipTextures();
    for (int mix : {0, 1}) {
        SCOPED_TRACE(mix);
        CScene& s = GoldenScene(11);
        CParticleEffect* effect = Place(s, 0);
        effect->GetPreset()->mixMode = mix;
        std::vector<DWORD> px;
        for (int frame = 0; frame <= 10; ++frame) px = RenderFrame(s, frame);
        EXPECT_EQ(effect->GetSteps(), 11);
        EXPECT_TRUE(golden::MatchesGolden(kGoldens, mix == 0 ? "particle_burst_add_10" : "particle_burst_modulate_10", px,
                                          golden::kCanvasWidth, golden::kCanvasHeight));
        DestroyScene();
    }
}

TEST_F(ParticleDrawTest, HiddenObjectLeavesOnlyItsParticles)
{
    CScene& s = GoldenScene(3);
    CParticleEffect* effect = Place(s, 0);
    CParticleEmitter& e = *effect->GetPreset()->emitters[0];
    effect->onFront = 0;
    effect->hideObject = 1;
    SetCurve(e, kCurveNumber, 0.0f);
    EXPECT_EQ(Lit(RenderFrame(s, 0)), 0);
    effect->hideObject = 0;
    const int picture = Lit(RenderFrame(s, 1));
    EXPECT_GT(picture, 5000);
    // Particles again, the object hidden: only the sprites' few pixels.
    effect->hideObject = 1;
    SetCurve(e, kCurveNumber, 20.0f);
    SetCurve(e, kCurveLife, 5.0f);
    const int sprites = Lit(RenderFrame(s, 2));
    EXPECT_GT(sprites, 0);
    EXPECT_LT(sprites, picture);
}

TEST_F(ParticleDrawTest, OnlyAPositiveAngleTurnsTheSprite)
{
    // One untextured square of half size 10 at the picture's centre: unturned it covers the
    // point 8 pixels right and down of its centre; turned by -44.5 degrees it is a diamond that
    // does not.
    const struct {
        float angle;
        bool corner;
    } cases[] = {{0.0f, true}, {-30.0f, true}, {0.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        CScene& s = GoldenScene(1);
        CParticleEffect* effect = Place(s, 0);
        effect->GetPreset()->mixMode = 1;
        CParticleEmitter& e = *effect->GetPreset()->emitters[0];
        e.textureFile.clear();
        e.single = 1;
        effect->hideObject = 1;
        SetCurve(e, kCurveVelocity, 0.0f);
        SetCurve(e, kCurveSize, 10.0f);
        SetCurve(e, kCurveEmitionAngleVariation, 0.0f);
        SetCurve(e, kCurveEmitionAngle, c.angle);
        e.colorTrack.gradient.count = 1;
        e.colorTrack.gradient.colors[0] = 0xFFFFFFFF;
        const std::vector<DWORD> px = RenderFrame(s, 0);
        const int cx = golden::kCanvasWidth / 2, cy = golden::kCanvasHeight / 2;
        const auto at = [&](int x, int y) { return px[static_cast<size_t>(y * golden::kCanvasWidth + x)] & 0xFFFFFF; };
        EXPECT_NE(at(cx, cy), 0u);
        EXPECT_EQ(at(cx + 8, cy + 8) != 0, c.corner);
        DestroyScene();
    }
}

TEST_F(ParticleDrawTest, SpritesLoadAgainOnlyAfterTheContextsWereMadeAnew)
{
    ShipTextures();
    CScene& s = GoldenScene(3);
    CParticleEffect* effect = Place(s, 10);
    RenderFrame(s, 0);
    RenderFrame(s, 1);
    CParticlePreset& preset = *effect->GetPreset();
    EXPECT_EQ(preset.GetTextureLoads(), 1);
    EXPECT_GT(preset.emitters[0]->texture.GetName(), 0);
    {
        CGLRenderer other;
        other.Init(nullptr, 0);
    }
    GetGLRenderer()->windowContext.MakeCurrent();
    preset.RefreshTextures();
    preset.RefreshTextures();
    EXPECT_EQ(preset.GetTextureLoads(), 2);
}

TEST_F(ParticleDrawTest, EveryShippedPresetMovesFromFrameToFrame)
{
    ShipTextures();
    for (const auto* entry : CParticlePresetRegistry::Instance().List()) {
        SCOPED_TRACE(entry->name);
        CScene& s = GoldenScene(8);
        Place(s, entry->key);
        std::vector<DWORD> previous = RenderFrame(s, 0);
        int changed = 0;
        for (int frame = 1; frame < 8; ++frame) {
            std::vector<DWORD> px = RenderFrame(s, frame);
            changed += px != previous ? 1 : 0;
            previous = std::move(px);
        }
        EXPECT_GE(changed, 6);
        DestroyScene();
    }
}

TEST_F(ParticleDrawTest, OneFrameDrawnAgainGivesTheSamePicture)
{
    // The strip's thumbnail and the canvas draw one frame at different times: with the steps
    // held, each drawing must give the same picture whatever was drawn before it. The sprites stay
    // bound after a drawing, where the next drawing's scene filters used to land on them.
    ShipTextures();
    HoldDrawingSteps(true);
    CScene& s = GoldenScene(3);
    Place(s, 0);
    const std::vector<DWORD> first = RenderFrame(s, 0);
    EXPECT_GT(Lit(first), 0);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(RenderFrame(s, 0) == first) << "drawing " << i + 2;
    HoldDrawingSteps(false);
}
