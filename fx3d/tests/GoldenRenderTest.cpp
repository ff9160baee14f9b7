// What the 3D effects draw through the scene's off-screen render: stored golden images, and the
// pass-through picture wherever the settings leave the object flat and unturned.

#include "../../model/tests/GoldenImage.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/NoFormEffect.h"
#include "formfx/CircleWaterWaveForm.h"
#include "fx3d/ExplodeForm.h"
#include "fx3d/FlagForm.h"
#include "fx3d/PageCurlForm.h"
#include "fx3d/RollForm.h"
#include "fx3d/Rotate3DForm.h"
#include "fx3d/ScrollRotateForm.h"
#include "fx3d/TileEffect.h"
#include "fx3d/TileTransitionEffect.h"
#include "fx3d/TwistForm.h"

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {
const std::string kGoldens = golden::GoldenFolder(VEXALOOM_SOURCE_DIR, "fx3d");
}

// Each Render call builds its own scene with one picture and destroys it again, so several renders
// in one test share no scene and can be compared with each other.
class Fx3dGoldenTest : public GoldenSceneTest {
protected:
    // The optional adjust runs on the effect once the picture holds it, which lets one function
    // serve effects with quite different settings. A null adjust renders the effect as it was
    // constructed.
    std::vector<DWORD> Render(std::unique_ptr<CFormEffect> effect, const std::function<void(CFormEffect&)>& adjust = nullptr)
    {
        CScene& s = GoldenScene();
        golden::CGoldenPicture* picture = AddPicture(s);
        // The effect is handed over here, so the later steps reach it through the picture instead
        // of the parameter.
        picture->SetFormEffect(std::move(effect));
        if (adjust) adjust(*picture->GetFormEffect());
        // The adjusters write straight into fields and returned references, so the effect is
        // marked dirty after them and before the frame is drawn.
        picture->GetFormEffect()->SetDirty(1);
        // The pixels go into a vector of their own before the scene is destroyed, so the result
        // outlives it.
        std::vector<DWORD> pixels = RenderFrame(s, 0);
        DestroyScene();
        return pixels;
    }
    // Taking the same path as the other renders means that a comparison against this picture
    // differs in nothing but the effect and its settings.
    std::vector<DWORD> PassThrough() { return Render(std::make_unique<CNoFormEffect>()); }

    // The angles are captured by copy because the returned function runs after this call has
    // ended. The cast to a reference throws std::bad_cast if the effect is of another class, so a
    // wrong registry id fails the test instead of rendering unturned.
    static std::function<void(CFormEffect&)> Turn(float x, float y, float z)
    {
        return [=](CFormEffect& e) { dynamic_cast<CRotate3DForm&>(e).Params().rotation.Set(x, y, z); };
    }
};

TEST_F(Fx3dGoldenTest, Rotate3DTurnedAboutY)
{
    const std::vector<DWORD> px = Render(CFormEffectRegistry::Instance().CreateEffect(10), Turn(0.0f, 45.0f, 0.0f));
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "rotate3d_y45", px, golden::kCanvasWidth, golden::kCanvasHeight));
}

TEST_F(Fx3dGoldenTest, ScrollHalfWayTurnedAboutX)
{
    // Length and position are both set, so this image doesn't hang on the constructor's values for
    // them. The flat check at the end of the file sets the length alone.
    const std::vector<DWORD> px = Render(CFormEffectRegistry::Instance().CreateEffect(30), [](CFormEffect& e) {
        auto& scroll = dynamic_cast<CScrollRotateForm&>(e);
        scroll.length = 50.0f;
        scroll.Params().position = 50.0f;
        scroll.Params().rotation.Set(30.0f, 0.0f, 0.0f);
    });
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "scroll_l50_p50_x30", px, golden::kCanvasWidth, golden::kCanvasHeight));
}

TEST_F(Fx3dGoldenTest, CylinderSphereAndTwist)
{
    // The name is also the key of the stored image, so changing one means changing the other. The
    // id picks the effect from the registry.
    struct Case {
        const char* name;
        int id;
        float degree;
    } cases[] = {{"cylinder_0", 302, 0.0f},  {"cylinder_50", 302, 50.0f}, {"sphere_0", 303, 0.0f},
                 {"sphere_100", 303, 100.0f}, {"twist_50", 200, 50.0f}};
    for (const Case& c : cases) {
        // A pointer cast gives null on a mismatch instead of throwing, so one lambda sets the
        // degree on whichever of the two classes the id produced. Capturing c by reference is fine
        // because Render calls the lambda before it returns.
        const std::vector<DWORD> px = Render(CFormEffectRegistry::Instance().CreateEffect(c.id), [&](CFormEffect& e) {
            if (auto* roll = dynamic_cast<CRollForm*>(&e)) roll->Params().degree = c.degree;
            if (auto* twist = dynamic_cast<CTwistForm*>(&e)) twist->Degree() = c.degree;
        });
        EXPECT_TRUE(golden::MatchesGolden(kGoldens, c.name, px, golden::kCanvasWidth, golden::kCanvasHeight));
    }
}

TEST_F(Fx3dGoldenTest, TilesTurningInAndTurningOver)
{
    // The returned lambda copies the four numbers, since it runs after this outer call is over.
    // The image names repeat them: tile_s4_h3v3_60 is style 4, 3 columns, 3 rows, degree 60.
    const auto tile = [](int style, int columns, int rows, float degree) {
        return [=](CFormEffect& e) {
            auto& t = dynamic_cast<CTileEffect&>(e);
            t.style = style;
            t.columns = columns;
            t.rows = rows;
            t.Degree() = degree;
        };
    };
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "tile_s0_v3_20", Render(std::make_unique<CTileEffect>(), tile(0, 1, 3, 20.0f)),
                                      golden::kCanvasWidth, golden::kCanvasHeight));
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "tile_s4_h3v3_60",
                                      Render(std::make_unique<CTileEffect>(), tile(4, 3, 3, 60.0f)), golden::kCanvasWidth,
                                      golden::kCanvasHeight));

    // The transition image: the test picture upside down, at half its size (scaled up on reading).
    const int w = golden::kPictureWidth / 2, h = golden::kPictureHeight / 2;
    std::vector<DWORD> second(static_cast<size_t>(w * h));
    // Row 0 reads source row h - 1 and the last row reads row 0, which turns the picture over. The
    // OR with 0xFF000000 sets alpha to 255, so the stored image is opaque.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) second[static_cast<size_t>(y * w + x)] = golden::PicturePixel(x, h - 1 - y, w, h) | 0xFF000000u;
    // The process id in the name keeps test processes running side by side from overwriting or
    // deleting each other's file.
    const std::string file = (std::filesystem::temp_directory_path() / ("vx-transition-" + std::to_string(getpid()) + ".png")).string();
    // An ASSERT ends the test here, as the render below means nothing without the image file.
    ASSERT_TRUE(golden::WritePng(file, second, w, h));
    const std::vector<DWORD> px = Render(std::make_unique<CTileTransitionEffect>(), [&](CFormEffect& e) {
        auto& t = dynamic_cast<CTileTransitionEffect&>(e);
        t.style = 2;
        t.Degree() = 50.0f;
        t.SetImageFile(file);
    });
    // The file goes only after Render has returned, so the effect may read it when the name is set
    // or as late as the drawing.
    std::filesystem::remove(file);
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "tile_transition_s2_50", px, golden::kCanvasWidth, golden::kCanvasHeight));
}

TEST_F(Fx3dGoldenTest, ExplodeHalfWay)
{
    // The shards' flights come from the effect's seed, fixed here so that the picture is too.
    const std::vector<DWORD> px = Render(std::make_unique<CExplodeForm>(42), [](CFormEffect& e) {
        dynamic_cast<CExplodeForm&>(e).Degree() = 50.0f;
    });
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "explode_50", px, golden::kCanvasWidth, golden::kCanvasHeight));
}

TEST_F(Fx3dGoldenTest, LitFlagCircleWaveAndPageCurl)
{
    // The flag keeps the lighting its constructor gives it, while the circle wave and the page
    // curl below switch theirs on. A change of that default would therefore show up in this stored
    // image.
    const std::vector<DWORD> flag = Render(std::make_unique<CFlagForm>(), [](CFormEffect& e) {
        dynamic_cast<CFlagForm&>(e).Wave().Key().progress = 5.0f;
    });
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "flag_p5_lit", flag, golden::kCanvasWidth, golden::kCanvasHeight));
    const std::vector<DWORD> circle = Render(std::make_unique<CCircleWaterWaveForm>(), [](CFormEffect& e) {
        auto& wave = dynamic_cast<CCircleWaterWaveForm&>(e);
        wave.SetLighting(1);
        wave.Wave().Key().progress = 5.0f;
    });
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "circle_water_wave_p5_lit", circle, golden::kCanvasWidth, golden::kCanvasHeight));
    const std::vector<DWORD> curl = Render(std::make_unique<CPageCurlForm>(), [](CFormEffect& e) {
        auto& page = dynamic_cast<CPageCurlForm&>(e);
        page.enableLight = 1;
        page.Degree() = 50.0f;
    });
    EXPECT_TRUE(golden::MatchesGolden(kGoldens, "page_curl_50_lit", curl, golden::kCanvasWidth, golden::kCanvasHeight));
}

TEST_F(Fx3dGoldenTest, SettingsThatLeaveTheObjectFlatDrawThePassThroughPicture)
{
    // One reference render serves all the comparisons below. They compare renders from the same
    // run, so no stored image has to be updated for them, and the streamed text tells which
    // setting failed.
    const std::vector<DWORD> plain = PassThrough();
    const std::vector<DWORD> still = Render(CFormEffectRegistry::Instance().CreateEffect(10), Turn(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(golden::MatchesRender(still, plain)) << "Rotate 3D at (0, 0, 0)";
    // A full turn about every axis is flat again.
    const std::vector<DWORD> round = Render(CFormEffectRegistry::Instance().CreateEffect(10), Turn(360.0f, 360.0f, 0.0f));
    EXPECT_TRUE(golden::MatchesRender(round, plain)) << "Rotate 3D at (360, 360, 0)";
    const std::vector<DWORD> untwisted = Render(CFormEffectRegistry::Instance().CreateEffect(200),
                                                [](CFormEffect& e) { dynamic_cast<CTwistForm&>(e).Degree() = 0.0f; });
    EXPECT_TRUE(golden::MatchesRender(untwisted, plain)) << "Twist at 0";
    // With only the length set, the position stays at its constructed value; a window as long as
    // the whole picture has to show all of it.
    const std::vector<DWORD> whole = Render(CFormEffectRegistry::Instance().CreateEffect(30), [](CFormEffect& e) {
        dynamic_cast<CScrollRotateForm&>(e).length = 100.0f;
    });
    EXPECT_TRUE(golden::MatchesRender(whole, plain)) << "Scroll through a window of the whole length, half-way";
    // The tile's degree runs towards the finished picture: 100 is assembled, whereas the twist and
    // the page curl are flat at 0. Style, columns and rows are left as constructed.
    const std::vector<DWORD> assembled = Render(std::make_unique<CTileEffect>(), [](CFormEffect& e) {
        dynamic_cast<CTileEffect&>(e).Degree() = 100.0f;
    });
    EXPECT_TRUE(golden::MatchesRender(assembled, plain)) << "Tile at 100, style 0, H 1, V 3";
    // No seed is passed here, unlike in the half-way test: at 100 the shards have to be back
    // together whatever their flights were.
    const std::vector<DWORD> together = Render(std::make_unique<CExplodeForm>(), [](CFormEffect& e) {
        dynamic_cast<CExplodeForm&>(e).Degree() = 100.0f;
    });
    EXPECT_TRUE(golden::MatchesRender(together, plain)) << "Explode at 100";
    // Strength 0 flattens the sheet, but lighting could still change its brightness, so it is
    // switched off too.
    const std::vector<DWORD> stillFlag = Render(std::make_unique<CFlagForm>(), [](CFormEffect& e) {
        dynamic_cast<CFlagForm&>(e).Wave().Key().strength = 0.0f;
        dynamic_cast<CFlagForm&>(e).SetLighting(0);
    });
    EXPECT_TRUE(golden::MatchesRender(stillFlag, plain)) << "Flag at Strength 0, Progress 0";
    const std::vector<DWORD> flatPage = Render(std::make_unique<CPageCurlForm>(), [](CFormEffect& e) {
        dynamic_cast<CPageCurlForm&>(e).Degree() = 0.0f;
    });
    EXPECT_TRUE(golden::MatchesRender(flatPage, plain)) << "Page Curl at 0";
}
