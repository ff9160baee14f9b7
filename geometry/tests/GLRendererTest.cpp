/*
 * Exercises the renderer against a real GL context: which context a target selects, how a frame's
 * viewport and clearing are worked out, how the canvas, checkerboard and textures are drawn, and
 * how frames reach the screen or a worker thread. Most tests set the render flags, scale or
 * background first and then begin a frame, because the frame start reads them; the result is
 * checked through GL state or by reading pixels back. Those settings outlive a single call, so
 * tests that change the output scale put it back to 1. The last test runs without the fixture and
 * builds its own window and renderer.
 */
#include "geometry/tests/GLFixture.h"

#include "geometry/GLCamera.h"
#include "geometry/GLTexture.h"
#include "geometry/ViewTransform.h"
#include "platform/DC.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <atomic>
#include <thread>

using GLRendererTest = GLFixture;

// Clearing the current context behind the renderer's back makes a repeated selection visible: had
// the second call made a context current, the query would not return null. Selecting a different
// target does make one current again.
TEST_F(GLRendererTest, SelectingTheSameTargetAgainTouchesNoContext)
{
    renderer->SelectTarget(1);
    GLMakeCurrent(nullptr, nullptr);
    renderer->SelectTarget(1);
    EXPECT_EQ(GLGetCurrentContext(), nullptr);
    renderer->SelectTarget(0);
    EXPECT_TRUE(renderer->windowContext.IsCurrent());
}

TEST_F(GLRendererTest, OffscreenTargetNeedsTheIndependentDeviceSetting)
{
    renderer->SelectTarget(1);
    EXPECT_TRUE(renderer->windowContext.IsCurrent());
    // Going back to target 0 is needed before the setting changes. Selecting target 1 twice in a
    // row does nothing, so the new setting would not be looked at.
    renderer->SelectTarget(0);
    SetIndependentRenderDevice(1);
    renderer->SelectTarget(1);
    EXPECT_TRUE(renderer->popupContext.IsCurrent());
    // Other targets are accepted and leave the current context alone.
    renderer->SelectTarget(7);
    EXPECT_EQ(renderer->GetTarget(), 7);
    EXPECT_TRUE(renderer->popupContext.IsCurrent());
}

// The texture is uploaded while the popup context is current and looked up from the window
// context. glIsTexture knows a name only within the current context's share group, so a true
// result proves the sharing.
TEST_F(GLRendererTest, TexturesAreSharedBetweenTheTwoContexts)
{
    SetIndependentRenderDevice(1);
    renderer->SelectTarget(1);
    const DWORD pixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    CGLTexture texture;
    texture.Upload(pixels, 0, 0, 2, 2, false);
    renderer->SelectTarget(0);
    EXPECT_EQ(glIsTexture(static_cast<GLuint>(texture.GetName())), GL_TRUE);
}

TEST_F(GLRendererTest, OffscreenViewportFollowsTheOutputScale)
{
    SetOffscreenRenderFlag(1);
    struct Case {
        float scale;
        int w, h;
    };
    // Scaled viewports come out slightly larger than the plain product: 200 x 100 at 0.5 gives 101
    // x 51, not 100 x 50, and at 2 gives 402 x 202, not 400 x 200. At scale 1 the size is exact.
    const Case cases[] = {{0.5f, 101, 51}, {2.0f, 402, 202}, {1.0f, 200, 100}};
    for (const Case& c : cases) {
        GetViewTransform().SetOutputScale(c.scale);
        renderer->BeginFrame(200, 100, -1, -1, 0);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.w) << c.scale;
        EXPECT_EQ(viewport[3], c.h) << c.scale;
        // The surface grew to hold the frame.
        EXPECT_GE(renderer->windowContext.Width(), c.w);
        EXPECT_GE(renderer->windowContext.Height(), c.h);
    }
    // On screen the scale does not count.
    GetViewTransform().SetOutputScale(2.0f);
    SetOffscreenRenderFlag(0);
    renderer->BeginFrame(200, 100, -1, -1, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 200);
    GetViewTransform().SetOutputScale(1.0f);
}

// An origin other than -1, -1 places the frame inside the surface. The numbers go to GL as given,
// with y not flipped against the surface height.
TEST_F(GLRendererTest, SubRectangleFramesUseTheirOwnViewport)
{
    SetOffscreenRenderFlag(1);
    renderer->BeginFrame(20, 10, 5, 6, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 5);
    EXPECT_EQ(viewport[1], 6);
    EXPECT_EQ(viewport[2], 20);
    EXPECT_EQ(viewport[3], 10);
}

// The canvas rectangle excludes its right and bottom edges: 29, 19 is the last background pixel,
// while 30, 19 and 29, 20 are already grey.
TEST_F(GLRendererTest, OnScreenTheCanvasIsFilledWithTheBackgroundOverGrey)
{
    BeginCanvas({10, 8, 30, 20}, 0xFF2040C0);
    const std::vector<DWORD> frame = Frame();
    auto at = [&](int x, int y) { return frame[static_cast<size_t>(y * kWidth + x)]; };
    EXPECT_EQ(at(0, 0), 0xFFA8A8A8u);
    EXPECT_EQ(at(10, 8), 0xFF2040C0u);
    EXPECT_EQ(at(29, 19), 0xFF2040C0u);
    EXPECT_EQ(at(30, 19), 0xFFA8A8A8u);
    EXPECT_EQ(at(29, 20), 0xFFA8A8A8u);
    EXPECT_EQ(at(9, 8), 0xFFA8A8A8u);
    EXPECT_EQ(at(10, 7), 0xFFA8A8A8u);
    // The scissor box is set to the canvas but left off.
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 10);
    // GL counts rows from the bottom, so the box starts at the canvas's bottom edge, kHeight - 20.
    // Its size is 30 - 10 = 20 by 20 - 8 = 12.
    EXPECT_EQ(box[1], kHeight - 20);
    EXPECT_EQ(box[2], 20);
    EXPECT_EQ(box[3], 12);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(GLRendererTest, OffscreenClearsToBackgroundOnlyWhenAsked)
{
    SetOffscreenRenderFlag(1);
    renderer->background = 0x80FF0000;
    renderer->BeginFrame(16, 16, -1, -1, 1);
    EXPECT_EQ(Pixel(3, 3, 16, 16), 0x80FF0000u);
    // With 0 as the last argument the frame is cleared to transparent black instead of the
    // background.
    renderer->BeginFrame(16, 16, -1, -1, 0);
    EXPECT_EQ(Pixel(3, 3, 16, 16), 0u);
    // Without the clear flag the frame is left as it is.
    SetRenderClearFlag(0);
    // This call asks for the background again, so a pixel still at 0 shows that no clear took
    // place.
    renderer->BeginFrame(16, 16, -1, -1, 1);
    EXPECT_EQ(Pixel(3, 3, 16, 16), 0u);
}

TEST_F(GLRendererTest, OffscreenClearCoversTheFrameAndItsScaledViewport)
{
    SetOffscreenRenderFlag(1);
    struct Case {
        float scale;
        int width, height;  // the frame
        int w, h;           // its viewport at that scale
        bool wholeSurface;  // a frame covering much of the surface clears all of it
    };
    const Case cases[] = {{0.5f, 200, 100, 101, 51, false},
                          {1.0f, 200, 100, 200, 100, false},
                          {2.0f, 200, 100, 402, 202, false},
                          {1.0f, 900, 500, 900, 500, true}};
    for (const Case& c : cases) {
        // A larger frame drawn before leaves its pixels all over the surface.
        GetViewTransform().SetOutputScale(1.0f);
        renderer->background = 0xFF00FF00;
        renderer->BeginFrame(1000, 600, -1, -1, 1);
        // The scale changes only after the green frame is drawn, so that frame covers exactly 1000
        // x 600 in every case.
        GetViewTransform().SetOutputScale(c.scale);
        renderer->background = 0x80FF0000;
        renderer->BeginFrame(c.width, c.height, -1, -1, 1);
        // Both the frame's own size (what is read back) and the viewport (what is drawn) are clear.
        const int w = std::max(c.w, c.width), h = std::max(c.h, c.height);
        // At 0.5 the frame is the larger of the two, so 200 x 100 is checked although the viewport
        // is 101 x 51. At 2 the viewport is larger and 402 x 202 is checked.
        const std::vector<DWORD> used = Frame(w, h);
        EXPECT_EQ(std::count(used.begin(), used.end(), 0x80FF0000u), static_cast<std::ptrdiff_t>(used.size())) << c.scale;
        // A small frame leaves the rest of the surface alone, and nothing drawn later is clipped.
        EXPECT_EQ(Pixel(999, 0, 1000, 600), c.wholeSurface ? 0x80FF0000u : 0xFF00FF00u) << c.scale;
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << c.scale;
    }
    GetViewTransform().SetOutputScale(1.0f);
}

TEST_F(GLRendererTest, CheckerboardCellsFillTheRectangle)
{
    BeginCanvas({0, 0, kWidth, kHeight}, 0xFF000000);
    // 25 / 10 gives two whole columns, stretched to fill the width. The border falls at 12.5, so
    // the checks use pixels 11 and 13 and leave out the one it cuts through.
    DrawCheckerboard({0, 0, 25, 10}, 10); // two columns of 12.5 pixels
    // 5 / 10 would give no column at all, yet one is still drawn across the full width.
    DrawCheckerboard({0, 20, 5, 30}, 10); // one column
    DrawCheckerboard({40, 0, 44, 4}, 0);  // a cell below 1 counts as 1
    const std::vector<DWORD> frame = Frame();
    auto at = [&](int x, int y) { return frame[static_cast<size_t>(y * kWidth + x)]; };
    EXPECT_EQ(at(0, 0), 0xFFD4D4D4u);
    EXPECT_EQ(at(11, 5), 0xFFD4D4D4u);
    EXPECT_EQ(at(13, 5), 0xFFFFFFFFu);
    EXPECT_EQ(at(24, 9), 0xFFFFFFFFu);
    EXPECT_EQ(at(25, 5), 0xFF000000u);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(at(x, 25), 0xFFD4D4D4u);
    EXPECT_EQ(at(40, 0), 0xFFD4D4D4u);
    EXPECT_EQ(at(41, 0), 0xFFFFFFFFu);
    EXPECT_EQ(at(41, 1), 0xFFD4D4D4u);
}

TEST_F(GLRendererTest, GridSettingDrawsTheCheckerboardOverTheCanvas)
{
    // Cells are counted from the canvas corner, not the window's: with a cell of 4 the first
    // covers columns 8 to 11 and the white one starts at 12.
    SetDisplayGridPattern(1);
    renderer->gridCell = 4;
    BeginCanvas({8, 8, 24, 24}, 0xFF000000);
    EXPECT_EQ(Pixel(8, 8), 0xFFD4D4D4u);
    EXPECT_EQ(Pixel(12, 8), 0xFFFFFFFFu);
}

TEST_F(GLRendererTest, TexturedRectShowsTheImageExactly)
{
    BeginImage(32, 32);
    std::vector<DWORD> image(12 * 7);
    // The multiplication scatters the index over the colour bits, so neighbouring pixels differ
    // and an image shifted or flipped by one pixel fails the comparison. Alpha stays opaque.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u & 0x00FFFFFF);
    CGLTexture texture;
    texture.Upload(image.data(), 0, 0, 12, 7, true);
    glEnable(GL_TEXTURE_2D);
    // These calls act on whichever texture is bound, so they must follow the upload. Nearest
    // filtering takes one texel per pixel, without which the exact comparison below could fail.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    DrawTexturedRect({3, 5, 15, 12}, texture);
    glDisable(GL_TEXTURE_2D);
    const std::vector<DWORD> frame = Frame(32, 32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(frame[static_cast<size_t>((y + 5) * 32 + x + 3)], image[static_cast<size_t>(y * 12 + x)])
                << x << "," << y;
    EXPECT_EQ(frame[static_cast<size_t>(4 * 32 + 3)], 0u);
}

TEST_F(GLRendererTest, BeginFrameFeedsTheCamera)
{
    renderer->SetCanvasRect({10, 20, 210, 120});
    renderer->BeginFrame(300, 150, -1, -1, 0);
    CGLCamera* camera = GetGLCamera();
    EXPECT_FLOAT_EQ(camera->GetViewWidth(), 300.0f);
    EXPECT_FLOAT_EQ(camera->GetViewHeight(), 150.0f);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 45.0f);
    EXPECT_FLOAT_EQ(camera->GetNear(), 1.0f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 10000.0f);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0f);
    // This is -2 * far * near / (far - near), here -20000 / 9999.
    EXPECT_NEAR(camera->GetDepthFactor(), -2.00020002f, 1e-5f);
    EXPECT_EQ(camera->GetViewport().left, 10);
    EXPECT_EQ(camera->GetViewport().bottom, 120);
    EXPECT_EQ(camera->GetWindowHeight(), 150);
    // A canvas rectangle of no height gives a square aspect rather than a division by zero.
    renderer->SetCanvasRect({0, 5, 50, 5});
    renderer->BeginFrame(300, 150, -1, -1, 0);
    EXPECT_FLOAT_EQ(GetGLCamera()->GetAspect(), 1.0f);
}

TEST_F(GLRendererTest, SwapBuffersHandsTheCanvasFrameToThePresenter)
{
    std::vector<DWORD> shown;
    int shownWidth = 0;
    // The pixels are copied inside the callback so the checks need not rely on the pointer
    // afterwards. The lambda refers to locals of this test, so the presenter is removed before
    // they go out of scope.
    SetCanvasPresenter([&](CWnd*, const DWORD* pixels, int width, int height) {
        shown.assign(pixels, pixels + width * height);
        shownWidth = width;
    });
    BeginCanvas({0, 0, 10, 10}, 0xFF00FF00);
    EXPECT_TRUE(renderer->SwapBuffers());
    SetCanvasPresenter(nullptr);
    ASSERT_EQ(shownWidth, kWidth);
    ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight));
    EXPECT_EQ(shown[0], 0xFF00FF00u);
    // The first pixel of the last row is grey and the first of all is green, which shows that rows
    // are handed over top first.
    EXPECT_EQ(shown[static_cast<size_t>(kWidth * (kHeight - 1))], 0xFFA8A8A8u);
}

namespace {

// The id serves twice: as the red byte the worker draws and as the amount it adds to the shared
// total, so a mix-up between workers shows in both.
struct WorkerResult {
    int id = 0;
    std::atomic<int>* ranBy = nullptr;
    DWORD pixel = 0;
    bool hadContext = false;
};

// Runs inside the temporary context and makes none itself. It clears to its own id as red and
// reads one pixel back, so 10 becomes 0x0A and 100 becomes 0x64.
void WorkerRoutine(void* argument)
{
    auto* result = static_cast<WorkerResult*>(argument);
    result->hadContext = GLGetCurrentContext() != nullptr;
    // Give the other worker time to overwrite anything shared.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    glViewport(0, 0, 4, 4);
    glClearColor(static_cast<float>(result->id) / 255.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<DWORD> frame;
    CGLRenderer::ReadFrame(frame, 1, 1);
    result->pixel = frame[0];
    result->ranBy->fetch_add(result->id);
}

} // namespace

TEST_F(GLRendererTest, TemporaryContextsRunEachWorkersOwnRoutine)
{
    HGLRC uiContext = GLGetCurrentContext();
    std::atomic<int> total{0};
    WorkerResult a{10, &total}, b{100, &total};
    auto run = [](WorkerResult* r) {
        // Both are set on the worker's own thread just before the run. If the two threads shared
        // them, one worker could run with the other's argument.
        WorkerGLCallback = &WorkerRoutine;
        WorkerGLArgument = r;
        CGLRenderer::RunWithTemporaryContext();
        EXPECT_EQ(GLGetCurrentContext(), nullptr);
    };
    std::thread t1(run, &a), t2(run, &b);
    // The pixel and context fields are plain, not atomic, so they may be read only after both
    // threads have been joined.
    t1.join();
    t2.join();
    // 10 + 100 shows that each routine ran once; one worker's argument used twice would give 20 or
    // 200.
    EXPECT_EQ(total.load(), 110);
    EXPECT_TRUE(a.hadContext);
    EXPECT_TRUE(b.hadContext);
    EXPECT_EQ(a.pixel, 0xFF0A0000u);
    EXPECT_EQ(b.pixel, 0xFF640000u);
    EXPECT_EQ(GLGetCurrentContext(), uiContext);
    EXPECT_EQ(WorkerGLCallback, nullptr);
}

TEST_F(GLRendererTest, InitRaisesTheContextGeneration)
{
    const int before = GetGLContextGeneration();
    CGLRenderer other;
    other.Init(nullptr, 0);
    EXPECT_EQ(GetGLContextGeneration(), before + 1);
    EXPECT_GE(MaxTextureSize, 1024);
    // Puts the fixture's own context back in place before the second renderer goes out of scope
    // and the fixture cleans up.
    renderer->windowContext.MakeCurrent();
}

TEST(GLCanvasWindowTest, SwapBuffersShowsTheFrameInTheCanvasWindow)
{
    CWnd canvas;
    ASSERT_TRUE(canvas.CreateEx(0, "AfxWnd", "canvas", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 60, 40, nullptr, 0));
    RECT client{};
    canvas.GetClientRect(&client);
    CGLRenderer renderer;
    // No fixture sets the flags here, so the test chooses on-screen drawing with clearing itself.
    SetRenderClearFlag(1);
    SetOffscreenRenderFlag(0);
    // The client size is given before Init, and the window context is then expected to have that
    // width.
    renderer.SetCanvasClientSize(client.right, client.bottom);
    renderer.Init(&canvas, 0xFF0000FF);
    EXPECT_EQ(renderer.windowContext.Width(), client.right);
    renderer.SetCanvasRect({0, 0, 10, 10});
    renderer.BeginFrame(client.right, client.bottom, -1, -1, 0);
    EXPECT_TRUE(renderer.SwapBuffers());
    CClientDC dc(&canvas);
    // The background is ARGB, so 0xFF0000FF is opaque blue, while RGB takes red first. The grey
    // around the canvas, 168, is 0xA8.
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(168, 168, 168));
    // The contexts are released while the window they were made for still exists.
    renderer.ReleaseContexts();
    canvas.DestroyWindow();
}
