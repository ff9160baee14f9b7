// What the lattice and block effects draw, through the scene's off-screen render: stored
// golden images, and the pass-through picture wherever an effect's settings leave the object
// unchanged.

#include "TestGridEffect.h"

#include "../../model/tests/GoldenImage.h"
#include "formfx/BlockScaleForm.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/NoFormEffect.h"
#include "formfx/WaterWaveForm.h"

#include <cmath>

namespace {

const std::string kGoldens = golden::GoldenFolder(VEXALOOM_SOURCE_DIR, "formfx");

// A lattice bent hard: a wave across and one down.
void Bend(CTestGridEffect& effect)
{
    CMeshGrid& g = effect.Grid();
    for (int j = 0; j < g.V; ++j)
        for (int i = 0; i < g.H; ++i) {
            CFPoint& p = g.At(i, j);
            p.x += 14.0f * std::sin(static_cast<float>(j) * 1.3f);
            p.y += 12.0f * std::cos(static_cast<float>(i) * 1.1f);
        }
}

} // namespace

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
        if (adjust) adjust(*picture->GetFormEffect());
        picture->GetFormEffect()->SetDirty(1);
        return RenderFrame(s, 0);
    }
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
        block.Params().degree = 50.0f;
        block.H = 3;
        block.V = 5;
    });
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "blockscale_50_h3_v5", px, golden::kCanvasWidth, golden::kCanvasHeight));
}

TEST_F(GoldenRenderTest, CurvedLatticeAtLowAndHigh)
{
    for (int quality : {0, 2}) {
        const std::vector<DWORD> px = Render(std::make_unique<CTestGridEffect>(), quality, [](CFormEffect& e) {
            auto& grid = dynamic_cast<CTestGridEffect&>(e);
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
        const std::vector<DWORD> plain = PassThrough(quality);
        DestroyScene();
        // The picture shows: the pass-through render is not empty.
        size_t opaque = 0;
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
        grid.SetGridSize(0.4f); // 321 x 241 points
        std::unique_ptr<CMesh> mesh = grid.CreateMesh();
        vertices = dynamic_cast<CMesh2D&>(*mesh).GetVertexCount();
    });
    EXPECT_GT(vertices, 65536);
    EXPECT_TRUE(golden::MatchesRender(fine, plain));
}
