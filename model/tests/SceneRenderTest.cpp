// The scene drawn into images and onto the canvas, the frames rendered from it, the global
// palette, the export preparation and the optimisation behind its dialog.

#include "SceneFixture.h"

#include "formfx/CircleWaterWaveForm.h"
#include "formfx/FormEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/FreeForm.h"
#include "formfx/PatchTolerance.h"
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/GLRenderer.h"
#include "geometry/tests/ArchiveBytes.h"
#include "geometry/ViewTransform.h"
#include "gif/DibImage.h"
#include "gif/FrameCache.h"
#include "gif/GifOptimizeDlg.h"
#include "imagefx/GrayEffect.h"
#include "model/BrushCursor.h"
#include "model/Curver.h"
#include "model/FrameThumbnails.h"
#include "model/Key.h"
#include "model/KeySet.h"
#include "model/KeyTrack.h"
#include "model/ProjectBytes.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <time.h>

namespace {

// A closed w x h rectangle centred on the origin.
CBezierPath CSolidRectPath(float w, float h)
{
    CBezierPath p;
    CBezierNodeArray nodes;
    nodes.SetSize(4);
    const CFPoint pts[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (int i = 0; i < 4; ++i) nodes[i].point = nodes[i].control1 = nodes[i].control2 = pts[i];
    p.SetNodes(nodes);
    p.SetClosed(1);
    return p;
}

// A rectangle that draws as one solid colour.
class CSolidRect : public CCurver {
public:
    CSolidRect(float x0, float y0, float x1, float y1, DWORD colour)
        : CCurver(CSolidRectPath(x1 - x0, y1 - y0)), m_colour(colour)
    {
        TransformField().position = CFPoint((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
    }
    void BuildImage() override
    {
        ++builds;
        CCurver::BuildImage();
        if (GetImage()) GetImage()->Fill(m_colour);
    }
    void UpdateAtFrame(int frame) override
    {
        evaluated.push_back(frame);
        CCurver::UpdateAtFrame(frame);
    }
    std::vector<int> evaluated;
    int builds = 0;

private:
    DWORD m_colour;
};

DWORD Rgb(DWORD c) { return c & 0x00FFFFFF; }

// The colour of picture pixel (x, y): every column and every row has its own.
DWORD PatternPixel(int x, int y)
{
    const DWORD ux = static_cast<DWORD>(x + 16), uy = static_cast<DWORD>(y + 16);
    return 0xFF000000u | ((ux * 37) & 0xFF) << 16 | ((uy * 53) & 0xFF) << 8 | (((ux + 3 * uy) * 29) & 0xFF);
}

// A rectangle whose picture is the pattern above.
class CPatternRect : public CCurver {
public:
    CPatternRect(int w, int h) : CCurver(CSolidRectPath(static_cast<float>(w), static_cast<float>(h))), m_w(w), m_h(h)
    {
        TransformField().position = CFPoint(w * 0.5f, h * 0.5f);
    }
    void BuildImage() override
    {
        CCurver::BuildImage();
        CArgbImage* image = GetImage();
        if (!image) return;
        // The image has a margin around the rectangle; the pattern starts at the rectangle.
        const int mx = (image->Width() - m_w) / 2, my = (image->Height() - m_h) / 2;
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < image->Width(); ++x) image->pixels[y * image->Width() + x] = PatternPixel(x - mx, y - my);
    }

private:
    int m_w, m_h;
};

}  // namespace

class SceneRenderTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        CModalScript::Reset();
        ResetLastRenderTarget();
        GetViewTransform().SetOutputScale(1.0f);
    }
    void TearDown() override
    {
        CGifOptimizeDlg::SetTestHook(nullptr);
        SetBrushCursorSource(nullptr);
        ClearKeyStateOverrides();
        GetViewTransform().SetOutputScale(1.0f);
        SceneTest::TearDown();
    }
    CScene& Scene(int w, int h, int frames = 1)
    {
        CScene& s = InitializedScene();
        s.SetCanvasSize(w, h);
        s.GetFrameList()->SetFrameCount(frames, 0, 0);
        s.SetFrameRange(0, frames);
        return s;
    }
    CSolidRect* AddRect(CScene& s, float x0, float y0, float x1, float y1, DWORD colour, int start = 0, int end = 1000)
    {
        auto o = std::make_unique<CSolidRect>(x0, y0, x1, y1, colour);
        o->SetFrameRange(start, end);
        CSolidRect* raw = o.get();
        s.AddObject(std::move(o));
        return raw;
    }
    static std::vector<DWORD> RenderImage(CScene& s, int w, int h, int frame)
    {
        CArgbImage image;
        image.Create(RECT{0, 0, w, h});
        image.Fill(0);
        s.Render(&image, 1, frame);
        return std::vector<DWORD>(image.pixels, image.pixels + image.PixelCount());
    }
};

TEST_F(SceneRenderTest, AnImageAtHalfScaleBeginsTheCanvasSizedFrameAndReadsBackTheImage)
{
    CScene& s = Scene(200, 100);
    AddRect(s, 140, 70, 160, 90, 0xFFFF0000);
    GetViewTransform().SetOutputScale(0.5f);
    std::vector<DWORD> px = RenderImage(s, 100, 50, 0);
    EXPECT_EQ(s.GetRenderer()->canvasRect.right, 200);
    EXPECT_EQ(s.GetRenderer()->canvasRect.bottom, 100);
    ASSERT_EQ(px.size(), 5000u);
    // The object's centre (150, 80) lands at (75, 40).
    EXPECT_EQ(Rgb(px[40 * 100 + 75]), 0xFF0000u);
    EXPECT_NE(Rgb(px[10 * 100 + 10]), 0xFF0000u);
    EXPECT_EQ(s.GetCurFrame(), 0);
    EXPECT_EQ(GetViewTransform().GetIdentity(), 0);
}

// At 100 % one picture pixel is one screen pixel wherever the pan puts the canvas's corner:
// whole, half and quarter pixels of both signs, as centring a project in a window with an odd
// width left over does. Every column and row of the picture shows in its place on the canvas
// (none one pixel over), with the project's smoothing off and on, and the view's inverse, the
// brush's road from the screen to the picture, takes each screen pixel to the picture pixel
// shown there.
TEST_F(SceneRenderTest, AtFullSizeEveryPicturePixelIsOneScreenPixelAtEveryOffset)
{
    const int w = 64, h = 24;
    CScene& s = Scene(w, h);
    auto picture = std::make_unique<CPatternRect>(w, h);
    picture->SetFrameRange(0, 1000);
    s.AddObject(std::move(picture));
    CRect client;
    m_canvas.GetClientRect(&client);
    ASSERT_GE(client.Width(), w + 40);
    ASSERT_GE(client.Height(), h + 20);
    s.GetRenderer()->SetCanvasClientSize(client.Width(), client.Height());
    std::vector<DWORD> shown;
    int shownWidth = 0, shownHeight = 0;
    SetCanvasPresenter([&](CWnd*, const DWORD* pixels, int width, int height) {
        shown.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
        shownWidth = width;
        shownHeight = height;
    });
    CViewTransform& view = GetViewTransform();
    view.SetZoom(1.0f);
    view.SetOrigin(CFPoint(w * 0.5f, h * 0.5f));
    const CFPoint offsets[] = {{10, 5}, {10.5f, 5}, {10, 5.5f}, {20.5f, 7.5f}, {13.25f, 4.75f}, {-3.5f, -0.5f}, {7.75f, 2.25f}};
    for (int antiAlias : {0, 1}) {
        s.GetProjectSet().antiAlias = antiAlias;
        for (const CFPoint& offset : offsets) {
            SCOPED_TRACE(testing::Message() << "offset " << offset.x << "," << offset.y << " smoothing " << antiAlias);
            view.SetOffset(offset);
            shown.clear();
            s.SetCanvasWnd(&m_canvas);
            ASSERT_EQ(shownWidth, client.Width());
            ASSERT_EQ(shownHeight, client.Height());
            CAffineMatrix toScene;
            view.GetInverseMatrix(toScene);
            const RECT at = view.SceneToViewRect(RECT{0, 0, w, h});
            EXPECT_EQ(at.right - at.left, w);
            int wrong = 0, misread = 0;
            for (int y = std::max<int>(at.top, 0); y < std::min<int>(at.bottom, shownHeight); ++y)
                for (int x = std::max<int>(at.left, 0); x < std::min<int>(at.right, shownWidth); ++x) {
                    const DWORD on = Rgb(shown[static_cast<std::size_t>(y) * shownWidth + x]);
                    if (on != Rgb(PatternPixel(x - at.left, y - at.top))) ++wrong;
                    const CFPoint p = toScene.MapPointValue(CFPoint(static_cast<float>(x), static_cast<float>(y)));
                    const int px = static_cast<int>(std::floor(p.x)), py = static_cast<int>(std::floor(p.y));
                    if (px < 0 || px >= w || py < 0 || py >= h || Rgb(PatternPixel(px, py)) != on) ++misread;
                }
            EXPECT_EQ(wrong, 0) << "screen pixels that show another picture pixel";
            EXPECT_EQ(misread, 0) << "screen pixels the brush would take for another picture pixel";
        }
    }
    SetCanvasPresenter(nullptr);
    view.SetOffset(CFPoint(0, 0));
}

TEST_F(SceneRenderTest, WithoutFlipThePixelsArrivePackedBottomRowFirst)
{
    // A 3 x 2 image receives exactly 18 bytes.
    {
        CScene& s = Scene(3, 2);
        s.GetProjectSet().fillColor = 0xFF112233;
        CArgbImage image;
        image.Create(RECT{0, 0, 3, 2});
        std::memset(image.pixels, 0xAB, 24);
        s.Render(&image, 0, 0);
        const BYTE* b = reinterpret_cast<const BYTE*>(image.pixels);
        for (int i = 0; i < 18; i += 3) {
            EXPECT_EQ(b[i], 0x33);
            EXPECT_EQ(b[i + 1], 0x22);
            EXPECT_EQ(b[i + 2], 0x11);
        }
        for (int i = 18; i < 24; ++i) EXPECT_EQ(b[i], 0xAB) << i;
        DestroyScene();
    }
    // An object over the top rows arrives last.
    CScene& s = Scene(3, 12);
    s.GetProjectSet().fillColor = 0xFF112233;
    AddRect(s, -10, -20, 10, 3, 0xFFFF0000);
    CArgbImage image;
    image.Create(RECT{0, 0, 3, 12});
    s.Render(&image, 0, 0);
    const BYTE* b = reinterpret_cast<const BYTE*>(image.pixels);
    EXPECT_EQ(b[0], 0x33);        // bottom row: the background
    EXPECT_EQ(b[2], 0x11);
    EXPECT_EQ(b[11 * 9], 0x00);   // top row: the object
    EXPECT_EQ(b[11 * 9 + 2], 0xFF);
}

TEST_F(SceneRenderTest, TexturesUploadAgainOnlyWhenTheTargetSwitchesToAContextOfItsOwn)
{
    // With both contexts the targets share their textures and a switch uploads nothing again;
    // with the popup context gone the image render has no share of the canvas's textures.
    for (const bool shared : {true, false}) {
        CScene& s = Scene(64, 48, 10);
        if (!shared) s.GetRenderer()->popupContext.Delete();
        ASSERT_EQ(s.GetRenderer()->TargetsShareTextures(), shared);
        CSolidRect* away = AddRect(s, 0, 0, 10, 10, 0xFFFF0000, 5, 6);  // never drawn at frame 0
        s.Render(nullptr, 1, 0);
        EXPECT_EQ(GetLastRenderTarget(), 0);
        away->SetDirty(0);
        s.Render(nullptr, 1, 0);
        EXPECT_EQ(away->IsDirty(), 0);
        RenderImage(s, 64, 48, 0);
        EXPECT_EQ(GetLastRenderTarget(), 1);
        EXPECT_EQ(away->IsDirty(), shared ? 0 : 1) << shared;
        away->SetDirty(0);
        s.Render(nullptr, 1, 0);
        EXPECT_EQ(away->IsDirty(), shared ? 0 : 1) << shared;
        DestroyScene();
        ResetLastRenderTarget();
    }
}

TEST_F(SceneRenderTest, AnObjectIsDrawnInsideItsRangeAndPlayFrameStaysInTheList)
{
    CScene& s = Scene(32, 32, 6);
    CSolidRect* o = AddRect(s, 0, 0, 32, 32, 0xFF00FF00, 3, 5);
    for (int frame : {3, 4, 5}) {
        const std::vector<DWORD> px = RenderImage(s, 32, 32, frame);
        EXPECT_EQ(Rgb(px[16 * 32 + 16]) == 0x00FF00u, frame < 5) << frame;
    }
    o->evaluated.clear();
    s.PlayFrame(5);
    EXPECT_NE(std::find(o->evaluated.begin(), o->evaluated.end(), 5), o->evaluated.end());
    EXPECT_EQ(s.GetCurFrame(), 5);
    s.PlayFrame(99);
    EXPECT_EQ(s.GetCurFrame(), 5);
    s.PlayFrame(-3);
    EXPECT_EQ(s.GetCurFrame(), 0);
}

TEST_F(SceneRenderTest, AnObjectIsBuiltOncePerChangeAndOnlyForTheFramesThatDrawIt)
{
    // Ten objects, one per frame, as picture frames are: preparing the export renders every frame.
    CScene& s = Scene(16, 16, 10);
    std::vector<CSolidRect*> objects;
    for (int i = 0; i < 10; ++i) objects.push_back(AddRect(s, 0, 0, 16, 16, 0xFF000000u | (0x100010u * (i + 1)), i, i + 1));
    auto builds = [&] {
        std::vector<int> n;
        for (CSolidRect* o : objects) n.push_back(o->builds);
        return n;
    };
    RenderImage(s, 16, 16, 0);
    EXPECT_EQ(builds(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(s.GetFrameList()->PrepareFramesForExport(1, 0, 1));
    EXPECT_EQ(builds(), std::vector<int>(10, 1));
    for (int i = 0; i < 10; ++i) {
        const CArgbImage* frame = s.GetFrameList()->GetAt(i)->GetArgbImage();
        ASSERT_TRUE(frame && frame->pixels);
        EXPECT_EQ(Rgb(frame->pixels[8 * 16 + 8]), 0x100010u * (i + 1)) << i;
    }

    // A change builds the object again once, when a frame that draws it is rendered; the canvas
    // showing another frame builds nothing.
    objects[4]->Invalidate(1);
    s.SetCurrentFrame(3, 0);
    s.Render(nullptr, 1, 0);
    RenderImage(s, 16, 16, 3);
    EXPECT_EQ(objects[4]->builds, 1);
    RenderImage(s, 16, 16, 4);
    RenderImage(s, 16, 16, 4);
    s.SetCurrentFrame(4, 0);
    s.Render(nullptr, 1, 0);
    EXPECT_EQ(builds(), (std::vector<int>{1, 1, 1, 1, 2, 1, 1, 1, 1, 1}));
}

namespace {

// The program's grey, counting its runs; `pure` false makes it one that must run every time.
class CCountedGrey : public CGrayEffect {
public:
    explicit CCountedGrey(bool pure) : m_pure(pure) {}
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override
    {
        ++runs;
        CGrayEffect::Process(source, sourceSize, destination, destinationSize);
    }
    bool OutputFollowsParams() const override { return m_pure; }
    int runs = 0;

private:
    bool m_pure;
};

}  // namespace

TEST_F(SceneRenderTest, AGreyOverManyFramesRunsOnlyWhenWhatItReadsChanges)
{
    // One grey rectangle over six frames, drawn frame after frame as the strip draws its
    // thumbnails, beside the same grey made to run at every drawing: the kept output shows the
    // same pixels, and the grey runs again for new parameters or pixels, flagged or not.
    CScene& s = Scene(16, 16, 6);
    CSolidRect* kept = AddRect(s, 0, 0, 8, 16, 0xFFD02010, 0, 6);
    CSolidRect* everyRun = AddRect(s, 8, 0, 16, 16, 0xFFD02010, 0, 6);
    auto keptGrey = std::make_unique<CCountedGrey>(true), everyGrey = std::make_unique<CCountedGrey>(false);
    CCountedGrey* keptRuns = keptGrey.get();
    CCountedGrey* everyRuns = everyGrey.get();
    keptGrey->Degree() = everyGrey->Degree() = 70.0f;
    kept->SetImageEffect(std::move(keptGrey));
    everyRun->SetImageEffect(std::move(everyGrey));
    auto sides = [&](int frame) {
        const std::vector<DWORD> image = RenderImage(s, 16, 16, frame);
        return std::pair{image[8 * 16 + 4], image[8 * 16 + 12]};
    };
    for (int frame = 0; frame < 6; ++frame) {
        const auto [left, right] = sides(frame);
        EXPECT_EQ(left, right) << frame;
        EXPECT_NE(Rgb(left), 0xD02010u) << frame;
    }
    EXPECT_EQ(keptRuns->runs, 1);
    EXPECT_EQ(everyRuns->runs, 6);

    const auto runsAfter = [&](const std::function<void()>& change) {
        const int before = keptRuns->runs;
        change();
        const auto [left, right] = sides(2);
        EXPECT_EQ(left, right);
        return keptRuns->runs - before;
    };
    EXPECT_EQ(runsAfter([&] { keptRuns->Degree() = everyRuns->Degree() = 0.0f; }), 1) << "new parameters";
    EXPECT_EQ(Rgb(sides(3).first), 0xD02010u) << "no grey at degree 0";
    EXPECT_EQ(runsAfter([&] {
                  for (CSolidRect* o : {kept, everyRun}) o->GetImage()->Fill(0xFF1040E0);
                  keptRuns->Degree() = everyRuns->Degree() = 70.0f;
              }),
              1)
        << "pixels written without a flag";
    EXPECT_EQ(runsAfter([&] { kept->SetDirty(1); }), 0) << "a texture uploaded again";
    EXPECT_EQ(runsAfter([&] {
                  for (CSolidRect* o : {kept, everyRun}) o->GetImage()->pixels[0] ^= 0x00010000;
              }),
              1)
        << "one pixel changed";
}

TEST_F(SceneRenderTest, QualitySetsTheMeshTolerancesAndOtherValuesKeepThem)
{
    CScene& s = Scene(16, 16);
    struct Case { int quality; float flatness, edge, third; } cases[] = {
        {0, 3.0f, 0.6f, 0.01f}, {1, 1.5f, 0.3f, 0.005f}, {2, 0.75f, 0.15f, 0.0001f}, {7, 0.75f, 0.15f, 0.0001f}};
    for (const Case& c : cases) {
        s.SetRenderQuality(c.quality);
        s.Render(nullptr, 1, 0);
        EXPECT_FLOAT_EQ(GetPatchFlatness(), c.flatness) << c.quality;
        EXPECT_FLOAT_EQ(GetPatchEdgeTolerance(), c.edge) << c.quality;
        EXPECT_FLOAT_EQ(GetPatchTolerance3(), c.third) << c.quality;
    }
}

TEST_F(SceneRenderTest, TheEraserWithTheButtonUpDrawsNoOutline)
{
    struct Eraser : CBrushCursorSource {
        int CurrentToolId() const override { return 1163; }
        bool HasBrush() const override { return true; }
        void DrawOutline(POINT, float) override { ++drawn; }
        int drawn = 0;
    } eraser;
    CScene& s = Scene(32, 32);
    SetBrushCursorSource(&eraser);
    SetKeyStateOverride(VK_LBUTTON, false);
    EXPECT_EQ(s.UpdateBrushCursor(1), 0);
    EXPECT_EQ(s.GetBrushOutlineFlag(), 0);
    EXPECT_EQ(eraser.drawn, 0);
}

// ---- Frames ----

TEST_F(SceneRenderTest, ThumbnailSizesFollowTheCanvasShape)
{
    struct Case { int w, h; LONG tw, th; } cases[] = {{320, 200, 64, 40}, {200, 320, 40, 64}, {6400, 1, 64, 1}};
    for (const Case& c : cases) {
        CScene& s = Scene(c.w, c.h);
        s.GetSystemSet().thumbnailSize = 64;
        SIZE size{};
        CalcThumbnailSize(size);
        EXPECT_EQ(size.cx, c.tw);
        EXPECT_EQ(size.cy, c.th);
        CFrame* f = s.GetFrameList()->GetAt(0);
        f->thumbnailStale = 1;
        EXPECT_EQ(f->RenderThumbnail(0), 1);
        BITMAP bm{};
        ASSERT_TRUE(GetObject(f->GetThumbnail(), sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, c.tw);
        EXPECT_EQ(bm.bmHeight, c.th);
        DestroyScene();
    }
}

TEST_F(SceneRenderTest, BusyListsHoldBackThumbnailsUntilTheIdleStep)
{
    for (int frames : {5, 6}) {
        CScene& s = Scene(32, 32, frames);
        CFrameList* list = s.GetFrameList();
        list->RenderAll();
        CFrame* f = list->GetAt(2);
        ASSERT_NE(f->GetThumbnail(), nullptr);
        f->thumbnailStale = 1;
        list->RenderStaleFrames();
        EXPECT_EQ(f->thumbnailStale, frames == 6 ? 1 : 0) << frames;
        f->thumbnailStale = 1;
        EXPECT_EQ(list->RenderCurrentFrame(), 1);
        EXPECT_EQ(f->thumbnailStale, 0);
        EXPECT_EQ(list->forceThumbnails, 0);
        DestroyScene();
    }
}

TEST_F(SceneRenderTest, FrameRectanglesAreTheChangedAreasInsideTheOutput)
{
    CScene& s = Scene(10, 10, 3);
    AddRect(s, 0, 0, 1, 10, 0xFFFF0000, 2, 3);  // column 0 changes at frame 2
    CFrameList* list = s.GetFrameList();
    list->CreateFrameRects();
    const RECT r0 = list->GetAt(0)->GetInfo().rect;
    EXPECT_TRUE(r0.left == 0 && r0.top == 0 && r0.right == 0 && r0.bottom == 0);
    for (int i : {1, 2}) {
        const RECT r = list->GetAt(i)->GetInfo().rect;
        EXPECT_LT(r.left, r.right) << i;
        EXPECT_LT(r.top, r.bottom) << i;
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.right, 10);
        EXPECT_LE(r.bottom, 10);
    }
    const RECT same = list->GetAt(1)->GetInfo().rect;
    EXPECT_EQ(same.left, 8);
    EXPECT_EQ(same.top, 9);
    EXPECT_EQ(list->GetAt(2)->GetInfo().rect.left, 0);
}

// The rectangles tell whether making them again would change them: not while a frame is to be
// drawn again, yes once it is drawn differently or a rectangle is set otherwise, and no again
// once it is drawn as before. Making them leaves every frame drawn: the rectangle does not
// change the drawing, only the crop of the reduction.
TEST_F(SceneRenderTest, FrameRectanglesKnowWhetherMakingThemAgainChangesThem)
{
    CScene& s = Scene(10, 10, 3);
    CSolidRect* column = AddRect(s, 0, 0, 1, 10, 0xFFFF0000, 2, 3);
    CFrameList* list = s.GetFrameList();
    const auto drawAll = [&] {
        for (int i = 0; i < 3; ++i) list->GetAt(i)->Render(i, 0);
    };
    EXPECT_FALSE(list->FrameRectsAreChangedAreas());
    list->CreateFrameRects();
    EXPECT_TRUE(list->FrameRectsAreChangedAreas());
    for (int i = 0; i < 3; ++i) {
        const CFrame* frame = list->GetAt(i);
        EXPECT_EQ(frame->renderStale, 0) << i;
        EXPECT_EQ(frame->optimizeStale, 1) << i;
        // What the reduction crops to is the frame's new rectangle (frame 0 is written whole).
        EXPECT_TRUE(CRect(frame->GetCache()->GetInfo().rect) == (i == 0 ? RECT{} : frame->GetInfo().rect)) << i;
    }

    list->InvalidateRange(0, 3);
    EXPECT_FALSE(list->FrameRectsAreChangedAreas());
    drawAll();
    EXPECT_TRUE(list->FrameRectsAreChangedAreas());

    column->SetFrameRange(1, 3);
    list->InvalidateRange(0, 3);
    drawAll();
    EXPECT_FALSE(list->FrameRectsAreChangedAreas());
    column->SetFrameRange(2, 3);
    list->InvalidateRange(0, 3);
    drawAll();
    EXPECT_TRUE(list->FrameRectsAreChangedAreas());

    CFrameInfo info = list->GetAt(1)->GetInfo();
    const RECT made = info.rect;
    info.rect = RECT{1, 1, 4, 4};
    list->GetAt(1)->SetInfo(info);
    EXPECT_FALSE(list->FrameRectsAreChangedAreas());
    info.rect = made;
    list->GetAt(1)->SetInfo(info);
    drawAll();
    EXPECT_TRUE(list->FrameRectsAreChangedAreas());

    list->InsertBlankFrame(3);
    EXPECT_FALSE(list->FrameRectsAreChangedAreas());
}

TEST_F(SceneRenderTest, ExportPreparationLeavesTheFrameRectanglesAsTheyWere)
{
    CScene& s = Scene(16, 16, 3);
    AddRect(s, 2, 2, 8, 8, 0xFF0000FF);
    CFrameList* list = s.GetFrameList();
    const RECT rects[3] = {{1, 1, 5, 5}, {2, 2, 6, 6}, {3, 3, 7, 7}};
    for (int i = 0; i < 3; ++i) {
        CFrameInfo info = list->GetAt(i)->GetInfo();
        info.rect = rects[i];
        list->GetAt(i)->SetInfo(info);
    }
    auto images = list->PrepareFramesForExport(0, 0, 1);
    ASSERT_TRUE(images);
    ASSERT_EQ(images->size(), 3u);
    for (CDibImage* image : *images) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), 16);
    }
    ASSERT_NE(list->GetFrameForExport(2), nullptr);
    for (int i = 0; i < 3; ++i) {
        const RECT r = list->GetAt(i)->GetInfo().rect;
        EXPECT_TRUE(r.left == rects[i].left && r.top == rects[i].top && r.right == rects[i].right &&
                    r.bottom == rects[i].bottom)
            << i;
    }
}

// An export on the UI thread leaves the frames their renderings for the next export or preview
// only while all of them fit the bound; a long project at a large size would otherwise hold
// every frame's 32-bit picture at once and run out of memory. Either way the reduced frames are
// the same.
TEST_F(SceneRenderTest, AnExportLeavesTheFramesTheirRenderingsOnlyWithinTheBound)
{
    CScene& s = Scene(16, 16, 4);
    AddRect(s, 2, 2, 8, 8, 0xFF0000FF);
    CFrameList* list = s.GetFrameList();
    std::vector<std::vector<BYTE>> reduced[2];
    const std::size_t allFrames = std::size_t{16} * 16 * 4 * 4;
    const struct {
        std::size_t bound;
        bool kept;
    } cases[] = {{allFrames, true}, {allFrames - 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        const std::size_t old = CFrameList::SetKeptRenderingsBytes(c.bound);
        s.InvalidateAllObjects();
        auto images = list->PrepareFramesForExport(0, 0, 1);
        CFrameList::SetKeptRenderingsBytes(old);
        ASSERT_TRUE(images);
        ASSERT_EQ(images->size(), 4u);
        std::vector<std::vector<BYTE>>& bytes = reduced[c.kept ? 0 : 1];
        for (CDibImage* image : *images) {
            ASSERT_NE(image, nullptr);
            const BYTE* dib = image->GetDib();
            bytes.emplace_back(dib, dib + image->GetSize());
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(list->GetAt(i)->GetArgbImage() != nullptr, c.kept) << i;
    }
    EXPECT_EQ(reduced[0], reduced[1]);
}

TEST_F(SceneRenderTest, DrawingTheFramesWritesNothingIntoTheProject)
{
    // An effect chosen without key frames leaves its track without keys, and a new object has
    // none either; another object moves between two keys. Whatever road draws the frames (the
    // strip's idle slices, a whole pass, an export), every frame shows what the tracks give
    // there, and the project is left as it was: no track is keyed by being drawn, and the frame
    // shown keeps its values.
    CScene& s = Scene(16, 16, 3);
    CSolidRect* keyless = AddRect(s, 2, 2, 8, 8, 0xFF0000FF, 0, 3);
    keyless->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(3008));
    CSolidRect* moving = AddRect(s, 0, 0, 4, 4, 0xFFFF0000, 0, 3);
    CMotionKeyTrack* path = moving->GetKeySet().GetPositionTrack();
    for (const auto& [frame, x] : {std::pair{0, 2.0f}, std::pair{2, 12.0f}}) {
        moving->TransformField().position.x = x;
        path->NewKey(frame);
    }
    s.SetCurrentFrame(1, 1);
    const float shownX = moving->TransformField().position.x;
    EXPECT_FLOAT_EQ(shownX, 7.0f);
    CFrameList* list = s.GetFrameList();
    const std::vector<BYTE> unedited = ProjectBytes(s);

    const std::pair<const char*, std::function<void()>> roads[] = {
        {"idle slices", [&] {
             for (int i = 0; i < list->GetCount(); ++i) list->GetAt(i)->thumbnailStale = 1;
             while (RenderStaleThumbnails(*list, [] { return true; }) > 0) {
             }
         }},
        {"every frame", [&] { list->RenderAll(); }},
        {"global palette", [&] { list->RenderAndBuildGlobalPalette(); }},
        {"optimize", [&] { list->PrepareOptimize(); }},
        {"export", [&] { ASSERT_TRUE(list->PrepareFramesForExport(1, 1, 1)); }},
        {"one frame's export", [&] { ASSERT_NE(list->GetFrameForExport(2), nullptr); }},
    };
    for (const auto& [road, draw] : roads) {
        draw();
        for (int t = 0; t < keyless->GetKeySet().GetTrackCount(); ++t)
            EXPECT_EQ(keyless->GetKeySet().GetTrack(t)->GetKeyCount(), 0) << road << ", track " << t;
        EXPECT_EQ(path->GetKeyCount(), 2) << road;
        EXPECT_FLOAT_EQ(moving->TransformField().position.x, shownX) << road;
        EXPECT_TRUE(ProjectBytes(s) == unedited) << road;
    }
}

// ---- Palette ----

// The rectangle a form effect is laid over is saved with the effect, and a drawing sets it
// again: an object read back from its record, as Undo and Redo read it, must find the rectangle
// the object it stands for was drawn with. Also an object with no picture to upload (its fill
// mode builds none, or the picture came out of no size, as a control captured at no size does),
// whose texture never took one: the texture's starting rectangle stood in the project, and the
// object read back over its bounds gave the effect those, lattice and all.
TEST_F(SceneRenderTest, AnObjectReadBackLaysItsFormEffectOverTheRectangleItWasDrawnWith)
{
    // A rectangle whose picture is built with no pixels.
    class CEmptyPictureRect : public CSolidRect {
    public:
        using CSolidRect::CSolidRect;
        void BuildImage() override { ReplaceImage(std::make_unique<CArgbImage>()); }
    };
    const auto store = [](CGraphObj& o) { return StoreBytes([&](CArchive& ar) { o.Serialize(ar); }); };
    const struct {
        const char* picture;
        std::function<std::unique_ptr<CSolidRect>()> make;
    } pictures[] = {
        {"a picture", [] { return std::make_unique<CSolidRect>(10, 10, 40, 30, 0xFF3080C0); }},
        {"no picture",
         [] {
             auto o = std::make_unique<CSolidRect>(10, 10, 40, 30, 0xFF3080C0);
             o->SetFillMode(2);
             return o;
         }},
        {"a picture of no size", [] { return std::make_unique<CEmptyPictureRect>(10, 10, 40, 30, 0xFF3080C0); }},
    };
    const struct {
        const char* name;
        std::function<std::unique_ptr<CFormEffect>()> make;
    } effects[] = {
        {"Free form", [] { return std::make_unique<CFreeForm>(); }},
        {"Circle water wave", [] { return std::make_unique<CCircleWaterWaveForm>(); }},
    };
    for (const auto& picture : pictures) {
        for (const auto& effect : effects) {
            SCOPED_TRACE(std::string(picture.picture) + ", " + effect.name);
            DestroyScene();
            CScene& s = Scene(64, 48);
            std::unique_ptr<CSolidRect> made = picture.make();
            CSolidRect& drawn = *made;
            drawn.SetFrameRange(0, 1);
            drawn.SetFormEffect(effect.make());
            s.AddObject(std::move(made));
            RenderImage(s, 64, 48, 0);
            const std::vector<BYTE> record = store(drawn);

            std::unique_ptr<CSolidRect> read = picture.make();
            LoadBytes(record, [&](CArchive& ar) { read->Serialize(ar); });
            CSolidRect& back = *read;
            s.AddObject(std::move(read));
            RenderImage(s, 64, 48, 0);
            EXPECT_TRUE(store(back) == record);
            // Either one, given an effect anew, lays it over the same rectangle.
            const auto corners = [](const RECT& r) { return std::vector<LONG>{r.left, r.top, r.right, r.bottom}; };
            EXPECT_EQ(corners(back.GetPictureRect()), corners(drawn.GetPictureRect()));
        }
    }
}

TEST_F(SceneRenderTest, TheGlobalPaletteEndsWithTheKeyWhenFramesHaveManyColours)
{
    CScene& s = Scene(50, 10, 2);
    s.GetProjectSet().fillColor = 0xFF123456;
    const DWORD colours[5] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};
    for (int i = 0; i < 5; ++i) AddRect(s, 10.0f * i, 0, 10.0f * i + 10, 10, colours[i]);
    CFrameList* list = s.GetFrameList();
    list->paletteMode = 0;
    list->paletteStyle = 0;
    const DWORD four[4] = {1, 2, 3, 4};
    list->globalPalette.SetColors(four, 4);
    CFrameInfo info = list->GetAt(1)->GetInfo();
    info.transparent = 1;
    list->GetAt(1)->SetInfo(info);
    list->RenderAndBuildGlobalPalette();
    ASSERT_EQ(list->globalPalette.GetCount(), 4);
    EXPECT_EQ(list->globalPalette.GetColor(3), 0x00123456u);
}

TEST_F(SceneRenderTest, AFewColourAnimationKeepsItsColoursAndAddsTheKey)
{
    CScene& s = Scene(30, 10, 2);
    s.GetProjectSet().fillColor = 0xFF808080;
    const DWORD colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int i = 0; i < 3; ++i) AddRect(s, 10.0f * i, 0, 10.0f * i + 10, 10, colours[i]);
    CFrameList* list = s.GetFrameList();
    list->paletteMode = 0;
    list->paletteStyle = 0;
    list->globalPalette.Reset();
    CFrameInfo info = list->GetAt(1)->GetInfo();
    info.transparent = 1;
    list->GetAt(1)->SetInfo(info);
    auto images = list->PrepareFramesForExport(1, 1, 1);
    ASSERT_TRUE(images);
    ASSERT_EQ(list->globalPalette.GetCount(), 4);
    std::set<DWORD> entries;
    for (int i = 0; i < 4; ++i) entries.insert(list->globalPalette.GetColor(i) & 0xFFFFFF);
    EXPECT_EQ(entries, (std::set<DWORD>{0xFF0000, 0x00FF00, 0x0000FF, 0x808080}));
    // The transparent frame's index is the key, which no colour of the frame shares.
    CDibImage* frame = (*images)[1];
    ASSERT_NE(frame, nullptr);
    const LONG t = frame->GetTransIndex();
    ASSERT_GE(t, 0);
    EXPECT_EQ(frame->GetPaletteColor(static_cast<int>(t)) & 0xFFFFFF, 0x808080u);
    for (LONG y = 0; y < frame->GetHeight(); ++y)
        for (LONG x = 0; x < frame->GetWidth(); ++x) EXPECT_NE(frame->GetPixelIndex(x, y), t);
}

// ---- Optimisation ----

// A small project whose object moves along a motion path with handles a billion units away, and
// whose mask path has control points near the float range's end. Each position on such a curve
// sampled its segment 2^18 times, and the mask's outline split each segment up to 2^24 times, into
// arrays that grew by fixed steps: seconds a frame. The mask's bounds also wrapped when its
// feather was added to them. The same project with ordinary handles opens first, so that the
// renderer's own start-up (shader compilation) is not counted.
TEST_F(SceneRenderTest, AProjectWithHugeControlPointsDrawsItsFirstFrameQuickly)
{
    auto save = [&](const std::string& name, float far) {
        CScene& s = Scene(320, 240, 5);
        CBezierPath square;
        const RECT area{0, 0, 40, 40};
        square.CreateShape(0, &area, 0.0f);
        square.SetClosed(1);
        auto curve = std::make_unique<CCurver>(square);
        curve->SetFrameRange(0, 5);
        curve->SetFrame(0, 1);
        curve->TransformField().position = CFPoint(100.0f, 100.0f);
        curve->SetFrame(4, 1);
        CKeyTrack* track = curve->GetKeySet().GetPositionTrack();
        EXPECT_EQ(track->GetKeyCount(), 2);
        auto* first = dynamic_cast<CVectorKey*>(track->GetKey(0));
        auto* last = dynamic_cast<CVectorKey*>(track->GetKey(1));
        first->handlesFlag = last->handlesFlag = 1;
        first->outHandle.point = CFPoint(far, -far);
        last->inHandle.point = CFPoint(-far, far);
        CBezierNodeArray nodes;
        square.GetNodes(nodes);
        nodes[0].control2 = CFPoint(far * 3.0e29f, -far * 3.0e29f);
        nodes[1].control1 = CFPoint(-far * 3.0e29f, far * 3.0e29f);
        CBezierPath mask;
        mask.SetNodes(nodes);
        mask.SetClosed(1);
        curve->SetMaskPath(mask);
        s.AddObject(std::move(curve));
        const std::string path = m_folder.File(name);
        EXPECT_TRUE(s.SaveFile(path));
        DestroyScene();
        return path;
    };
    const std::string ordinary = save("ordinary.anb", 10.0f);
    const std::string huge = save("huge.anb", 1.0e9f);
    EXPECT_LT(std::filesystem::file_size(huge), 2048u);

    // The drawing thread's own processor time: the curve's cost is there, and it does not grow
    // much when other programs share the machine, as the time on the clock does. It still grows
    // some (shared caches), so the huge curve is judged against the ordinary one drawn alike.
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    CScene& s = Scene(320, 240);
    ASSERT_TRUE(s.OpenFile(ordinary));
    RenderImage(s, 320, 240, 0);
    double start = cpuMs();
    RenderImage(s, 320, 240, 0);
    const double ordinaryMs = cpuMs() - start;
    ASSERT_TRUE(s.OpenFile(huge));
    ASSERT_EQ(s.GetObjectCount(), 1);
    start = cpuMs();
    RenderImage(s, 320, 240, 0);
    EXPECT_LT(cpuMs() - start, 100.0 + 10.0 * ordinaryMs) << "an ordinary frame took " << ordinaryMs << " ms";
}

class OptimizeTest : public SceneRenderTest {
protected:
    CFrameList* Frames(int n)
    {
        CScene& s = Scene(24, 16, n);
        AddRect(s, 2, 2, 12, 12, 0xFFFF8000);
        CFrameList* list = s.GetFrameList();
        list->PrepareOptimize();
        return list;
    }
    static bool AllZero(const CDibImage* image)
    {
        const BYTE* bits = image->GetBits(0);
        const DWORD n = image->GetEffWidth() * static_cast<DWORD>(image->GetHeight());
        for (DWORD i = 0; i < n; ++i)
            if (bits[i]) return false;
        return true;
    }
};

TEST_F(OptimizeTest, TheCaptionCountsThePercentagesAndTheDialogEndsWithOk)
{
    CFrameList* list = Frames(4);
    std::vector<std::string> captions;
    CGifOptimizeDlg::SetTestHook([&](CGifOptimizeDlg* dialog, int event, int) {
        if (event == CGifOptimizeDlg::kProgress) captions.push_back(dialog->GetWindowText());
    });
    EXPECT_EQ(list->OptimizeInDialog(), 1);
    EXPECT_EQ(captions, (std::vector<std::string>{"GIF Optimize Process (0%)", "GIF Optimize Process (25%)",
                                                  "GIF Optimize Process (50%)", "GIF Optimize Process (75%)"}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list->GetAt(i)->optimizeStale, 0);
    EXPECT_EQ(list->progressWindow, nullptr);
}

// A long animation of pictures would keep a texture per picture in the driver: the export lets
// go of each once the last frame that shows it is rendered, and the next draw uploads it again.
TEST_F(OptimizeTest, AnExportLetsGoOfTexturesBehindItAndTheyComeBackWhenDrawn)
{
    CScene& s = Scene(24, 16, 4);
    const DWORD colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    std::vector<CSolidRect*> rects;
    for (int i = 0; i < 4; ++i) rects.push_back(AddRect(s, 2, 2, 20, 14, colours[i], i, i + 1));
    // The one shown on every frame stays.
    CSolidRect* always = AddRect(s, 20, 12, 24, 16, 0xFF808080);
    auto images = s.GetFrameList()->PrepareFramesForExport(1, 0, 1);
    ASSERT_TRUE(images);
    ASSERT_EQ(images->size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_LT(rects[static_cast<std::size_t>(i)]->GetTexture().GetName(), 0) << i;
    EXPECT_GE(always->GetTexture().GetName(), 0);
    for (int frame : {1, 3}) {
        const std::vector<DWORD> again = RenderImage(s, 24, 16, frame);
        EXPECT_EQ(Rgb(again[8 * 24 + 10]), Rgb(colours[frame])) << frame;
    }
}

TEST_F(OptimizeTest, NoMarkedFrameShowsNoDialog)
{
    CFrameList* list = Frames(3);
    for (int i = 0; i < 3; ++i) list->GetAt(i)->optimizeStale = 0;
    EXPECT_EQ(list->OptimizeInDialog(), 1);
    EXPECT_TRUE(CModalScript::Records(ModalKind::Dialog).empty());
}

TEST_F(OptimizeTest, CancelAfterThreeFramesLeavesBlankStaleFramesAndFailsTheExport)
{
    CFrameList* list = Frames(10);
    CGifOptimizeDlg::SetTestHook([&](CGifOptimizeDlg* dialog, int event, int value) {
        // The user presses Cancel just as the third frame is done.
        if (event == CGifOptimizeDlg::kWorkerStep && value == 2) {
            list->CancelRender();
            dialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    });
    EXPECT_EQ(list->OptimizeInDialog(), 0);
    for (int i = 0; i < 10; ++i) {
        CFrame* f = list->GetAt(i);
        ASSERT_NE(f->GetCache()->GetPalImage(), nullptr) << i;
        EXPECT_EQ(f->optimizeStale, i >= 3 ? 1 : 0) << i;
        if (i >= 3) {
            EXPECT_TRUE(AllZero(f->GetCache()->GetPalImage())) << i;
        }
    }
    EXPECT_EQ(list->PrepareFramesForExport(1, 0, 0), nullptr);
    auto images = list->PrepareFramesForExport(1, 1, 0);
    ASSERT_TRUE(images);
    EXPECT_EQ(images->size(), 10u);
}

TEST_F(OptimizeTest, CancelPressedAtOnceNeverHangs)
{
    CFrameList* list = Frames(6);
    CGifOptimizeDlg::SetTestHook([](CGifOptimizeDlg* dialog, int event, int) {
        if (event == CGifOptimizeDlg::kInit) dialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    for (int run = 0; run < 100; ++run) {
        for (int i = 0; i < 6; ++i) list->GetAt(i)->optimizeStale = 1;
        const auto start = std::chrono::steady_clock::now();
        const int result = list->OptimizeInDialog();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << run;
        EXPECT_TRUE(result == 0 || result == 1);
    }
}
