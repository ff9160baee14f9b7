// The scratch texture draws with OpenGL: on the UI thread in the renderer's off-screen target,
// elsewhere in a temporary context of the calling thread. With the clock held both give the
// same strokes.

#include "../../geometry/tests/GLFixture.h"
#include "../../model/tests/GoldenImage.h"

#include "geometry/ArgbImage.h"
#include "imagefx/ScratchTexture.h"
#include "platform/Clock.h"

#include <thread>

namespace {

CArgbImage Grey(int w, int h)
{
    CArgbImage image;
    image.Create(RECT{0, 0, w, h});
    image.Fill(0xFF808080u);
    return image;
}

class ScratchTextureTest : public GLFixture {
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        HoldClockSeconds(1700000000);
    }
    void TearDown() override
    {
        HoldClockSeconds(std::nullopt);
        GLFixture::TearDown();
    }

    CArgbImage OnWorker(int w, int h)
    {
        CArgbImage image = Grey(w, h);
        std::thread worker([&] { CScratchTexture().Apply(image); });
        worker.join();
        return image;
    }
};

}  // namespace

TEST_F(ScratchTextureTest, UiThreadAndWorkerDrawTheSameStrokes)
{
    // The program's surfaces are at least the hidden size, as the worker's is: a smooth line
    // clipped at a smaller surface's edge may shade a pixel one level differently.
    renderer->EnsureSurfaceFor(1024, 768);
    renderer->SelectTarget(0);
    SetRenderClearFlag(0);
    CArgbImage onUi = Grey(128, 128);
    CScratchTexture().Apply(onUi);
    EXPECT_EQ(renderer->GetTarget(), 0) << "the previous target is current again";
    EXPECT_TRUE(renderer->windowContext.IsCurrent());
    EXPECT_EQ(GetRenderFlags()[0], 1) << "the next pass clears";
    EXPECT_EQ(GetRenderFlags()[1], 0);

    const CArgbImage onWorker = OnWorker(128, 128);
    EXPECT_TRUE(onUi.EqualsBuffer(onWorker));
    EXPECT_FALSE(onUi.EqualsBuffer(Grey(128, 128))) << "strokes were added";
    for (std::size_t i = 0; i < onUi.PixelCount(); ++i) ASSERT_GE(onUi.pixels[i] & 0xFF, 0x80u);

    const std::vector<DWORD> pixels(onUi.pixels, onUi.pixels + onUi.PixelCount());
    const std::string folder = golden::GoldenFolder(VEXALOOM_SOURCE_DIR, "imagefx");
    const char* update = std::getenv("VX_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(golden::WritePng(folder + "/texture_Scaratch.png", pixels, 128, 128));
    } else {
        std::vector<DWORD> expected;
        int w = 0, h = 0;
        ASSERT_TRUE(golden::ReadPng(folder + "/texture_Scaratch.png", expected, w, h));
        int off = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i)
            off += std::abs(static_cast<int>(pixels[i] & 0xFF) - static_cast<int>(expected[i] & 0xFF)) > 1;
        EXPECT_EQ(off, 0);
    }

    // A second later the strokes differ.
    HoldClockSeconds(1700000001);
    CArgbImage later = Grey(128, 128);
    CScratchTexture().Apply(later);
    EXPECT_FALSE(later.EqualsBuffer(onUi));
}

TEST_F(ScratchTextureTest, LargeImagesGrowTheSurfaceOnBothThreads)
{
    CArgbImage onUi = Grey(1500, 1200);
    CScratchTexture().Apply(onUi);
    const CArgbImage onWorker = OnWorker(1500, 1200);
    EXPECT_TRUE(onUi.EqualsBuffer(onWorker));
    // Strokes reach the far corner, beyond the 1024 x 768 hidden surface.
    int far = 0;
    for (int y = 800; y < 1200; ++y)
        for (int x = 1100; x < 1500; ++x) far += onUi.pixels[static_cast<std::size_t>(y) * 1500 + x] != 0xFF808080u;
    EXPECT_GT(far, 100);
}
