// The random walk's "views" check itself: quiet while the views show the project, and naming
// the thumbnail or the page that lies.

#include "fx3d/FireEffect.h"
#include "fx3d/ParticleEffect.h"
#include "geometry/ArgbImage.h"
#include "imagefx/DissolveEffect.h"
#include "imagefx/NoiseEffect.h"
#include "imagefx/RippleEffect.h"
#include "model/Curver.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/ProjectBytes.h"
#include "model/tests/SquarePath.h"
#include "model/FrameThumbnails.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/TestFolder.h"
#include "shell/AppCommands.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/MonkeyCheck.h"
#include "shell/tests/MonkeyCheckViews.h"
#include "shell/tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const MonkeyCheck* ViewsCheck()
{
    for (const MonkeyCheck& check : MonkeyChecks())
        if (check.name == "views") return &check;
    return nullptr;
}

struct MonkeyCheckViewsTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CPainter* painter = nullptr;

    void SetUp() override
    {
        ResetProgramState();
        ASSERT_TRUE(StartProgram(app));
        CModalScript::Reset();
        // The start-up painter, painted red over three frames, selected and every thumbnail drawn.
        CScene& scene = GetScene();
        scene.GetFrameList()->SetFrameCount(3, 0, 0);
        scene.SetFrameRange(0, 3);
        painter = dynamic_cast<CPainter*>(scene.GetObjectAt(0));
        ASSERT_NE(painter, nullptr);
        painter->SetFrameRange(0, 3);
        CArgbImage& image = *painter->GetImage();
        std::fill(image.pixels, image.pixels + image.PixelCount(), 0xFFE03020u);
        painter->Invalidate(1);
        scene.SelectNone();
        painter->SetSelected(1);
        scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
        Idle();
    }
    void TearDown() override
    {
        HoldDrawingSteps(false);
        HoldClockSeconds(std::nullopt);
        StopProgram(app);
    }
    static void Idle()
    {
        PumpWaitingMessages();
        RenderStaleThumbnails(*GetScene().GetFrameList(), [] { return true; });
    }
    static std::string AfterStep() { return ViewsCheck()->afterStep(); }
};

TEST_F(MonkeyCheckViewsTest, HoldsWhileTheViewsShowTheProjectAndNamesWhatLies)
{
    ASSERT_NE(ViewsCheck(), nullptr) << "no check named \"views\" registered";
    ViewsCheck()->begin();
    EXPECT_EQ(AfterStep(), "");
    EXPECT_EQ(AfterStep(), "") << "the second sampled frame";

    // The painter's pixels selected whole and deleted as Edit > Delete does: every thumbnail
    // follows.
    app->m_pMainWnd->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL);
    ASSERT_FALSE(GetScene().GetSelectionArea().IsEmpty());
    app->m_pMainWnd->SendMessage(WM_COMMAND, ID_EDIT_DELETE);
    Idle();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CheckThumbnailsAreFresh({i}), "") << "frame " << i + 1 << " after Delete";

    // Pixels changed behind the frames' backs: the thumbnails that claim to be drawn lie.
    CArgbImage& image = *painter->GetImage();
    std::fill(image.pixels, image.pixels + image.PixelCount(), 0xFF20C040u);
    painter->SetDirty(1);
    EXPECT_NE(CheckThumbnailsAreFresh({1}).find("frame 2"), std::string::npos);

    // The selection dropped without a word to the pages: the transform page still shows numbers.
    EXPECT_EQ(CheckPagesShowTheSelection(), "");
    painter->SetSelected(0);
    EXPECT_NE(CheckPagesShowTheSelection().find("with nothing selected"), std::string::npos);
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    EXPECT_EQ(CheckPagesShowTheSelection(), "");

    // A place beyond the X field's range shows as the range's end, as the field shows any value.
    painter->SetSelected(1);
    painter->GetTransform()->position.x = 1728.0f;
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    PumpWaitingMessages();
    EXPECT_EQ(CheckPagesShowTheSelection(), "");
}

// Gives the painter an image effect of the kind at the degree.
template <class Effect>
std::function<void(CPainter&)> ImageEffectAt(float degree)
{
    return [degree](CPainter& p) {
        auto effect = std::make_unique<Effect>();
        effect->Degree() = degree;
        p.SetImageEffect(std::move(effect));
    };
}

// A fire, a particle system, a ripple or a dissolve steps with each drawing and a noise draws on
// the seconds; held by the check, each is judged as any frame is: quiet while the thumbnails are
// fresh, and a change of the pixels under it behind the frames' backs is named.
TEST_F(MonkeyCheckViewsTest, AFrameWithAnEffectThatStepsIsJudgedAsAnyFrameIs)
{
    struct Case {
        const char* effect;
        std::function<void(CPainter&)> give;
    };
    const Case cases[] = {
        {"Fire", [](CPainter& p) { p.SetFormEffect(std::make_unique<CFireEffect>()); }},
        {"Particle", [](CPainter& p) { p.SetFormEffect(std::make_unique<CParticleEffect>()); }},
        {"Ripple", [](CPainter& p) { p.SetImageEffect(std::make_unique<CRippleEffect>()); }},
        {"Noise", ImageEffectAt<CNoiseEffect>(30.0f)},
        {"Dissolve", ImageEffectAt<CDissolveEffect>(20.0f)},
    };
    ViewsCheck()->begin();
    CScene& scene = GetScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        c.give(*painter);
        Idle();
        // The walk goes on: other frames shown and the canvas drawn, each a step of a simulation.
        for (int frame : {1, 2, 0}) {
            scene.SetCurrentFrame(frame, 1);
            scene.Render(nullptr, 0, frame);
        }
        PumpWaitingMessages();
        EXPECT_EQ(CheckThumbnailsAreFresh({0, 1, 2}), "");
        CArgbImage& image = *painter->GetImage();
        const std::vector<DWORD> kept(image.pixels, image.pixels + image.PixelCount());
        std::fill(image.pixels, image.pixels + image.PixelCount(), 0xFF20C040u);
        painter->SetDirty(1);
        EXPECT_NE(CheckThumbnailsAreFresh({1}).find("frame 2"), std::string::npos) << "a stale thumbnail went unseen";
        std::copy(kept.begin(), kept.end(), image.pixels);
        painter->Invalidate(1);
        painter->SetFormEffect(nullptr);
        painter->SetImageEffect(nullptr);
        Idle();
    }
}

// At the walk's end the frames as the export reads them are judged against objects built anew
// from their records: quiet for a tapered rectangle (whose world shape kept the last build's
// rasterizer and lost its picture) and for the painter, and a frame whose rendering was not made
// again after its pixels changed is named. The project is left as the walk left it.
TEST_F(MonkeyCheckViewsTest, TheExportedFramesAreWhatObjectsBuiltAnewDraw)
{
    CScene& scene = GetScene();
    auto owned = std::make_unique<CCurver>(RectanglePath(20, 20, 140, 90), 6);
    owned->SetFrameRange(0, 3);
    CCurver* rectangle = owned.get();
    scene.AddObject(std::move(owned));
    Idle();
    EXPECT_EQ(CheckExportedFramesAreFresh(kMostExportedFramesJudged), "");

    // Tapered after its first build, twice, as the skirl tool's drag steps do.
    for (float taper : {9.0f, 32.0f}) {
        rectangle->taperPoint = CFPoint(taper, 0.0f);
        rectangle->Invalidate(1);
        Idle();
        EXPECT_EQ(CheckExportedFramesAreFresh(kMostExportedFramesJudged), "") << "taper " << taper;
    }

    // The painter's pixels changed behind the frames' backs: the export would write old pictures.
    CArgbImage& image = *painter->GetImage();
    std::fill(image.pixels, image.pixels + image.PixelCount(), 0xFF20C040u);
    painter->SetDirty(1);
    for (int i = 0; i < 3; ++i) scene.GetFrameList()->GetAt(i)->renderStale = 0;
    const std::vector<BYTE> project = ProjectBytes();
    const int modified = scene.GetModifiedFlag();
    const CGraphObj* first = scene.GetObjectAt(0);
    EXPECT_NE(CheckExportedFramesAreFresh(kMostExportedFramesJudged).find("exported frame 1"), std::string::npos);
    EXPECT_EQ(scene.GetObjectAt(0), first) << "the project's own objects are put back";
    EXPECT_EQ(scene.GetModifiedFlag(), modified);
    EXPECT_TRUE(ProjectBytes() == project);
}

} // namespace
