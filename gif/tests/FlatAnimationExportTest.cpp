// A flat cartoon (a few colours, shapes moving over a plain background) exported with all that
// the frame optimisation offers: one global palette, every frame cut to the area that changed,
// disposal 1 and transparency for the pixels that repeat the frame before. ImageMagick composes
// the file back into our pictures, and gifsicle -O3, given our own file, finds little to take
// off it.

#include "geometry/ArgbImage.h"
#include "gif/DibImage.h"
#include "gif/MemoryStream.h"
#include "gif/ProjectGif.h"
#include "gif/tests/FrameRendering.h"
#include "gif/tests/GifTestUtil.h"
#include "gif/tests/SyntheticFrames.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/tests/SceneFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace giftest;

namespace {

class FlatAnimationExport : public SceneTest {};

TEST_F(FlatAnimationExport, ImageMagickShowsOurFramesAndGifsicleFindsLittleToTakeOff)
{
    if (!HaveTool(Magick("convert")) || !HaveTool("gifsicle")) GTEST_SKIP() << "convert or gifsicle is not installed";
    constexpr int kW = 160, kH = 120, kFrames = 30;
    CScene& scene = InitializedScene();
    scene.SetCanvasSize(kW, kH);
    // Black is no colour of the cartoon: the palette gets an entry of its own for it.
    scene.GetProjectSet().fillColor = 0xFF000000u;
    CFrameList* list = scene.GetFrameList();
    list->paletteMode = 0;
    list->paletteStyle = 0;
    list->globalPalette.SetColors(nullptr, 256);
    list->SetFrameCount(kFrames, 0, 0);

    // Each frame's rectangle is its changed area against the frame before, as "Optimize all
    // frames" sets it; the renderings are given, so nothing is drawn again.
    std::vector<std::vector<DWORD>> pictures;
    std::unique_ptr<CArgbImage> before;
    for (int i = 0; i < kFrames; ++i) {
        auto image = std::make_unique<CArgbImage>();
        image->Create(RECT{0, 0, kW, kH});
        synth::Cartoon(image->pixels, kW, kH, i);
        pictures.emplace_back(image->pixels, image->pixels + kW * kH);
        CFrame* frame = list->GetAt(i);
        CFrameInfo info = frame->GetInfo();
        info.delay = 4;
        info.disposal = 1;
        info.transparent = 1;
        info.rect = i == 0 ? RECT{} : image->GetChangedRect(*before);
        frame->SetInfo(info);
        before = std::make_unique<CArgbImage>();
        before->Create(RECT{0, 0, kW, kH});
        std::copy(image->pixels, image->pixels + kW * kH, before->pixels);
        SetFrameRendering(*frame, std::move(image));
    }

    std::unique_ptr<std::vector<CDibImage*>> frames = list->PrepareFramesForExport(1, 0, 1);
    ASSERT_TRUE(frames);
    CMemoryStream out;
    ASSERT_TRUE(EncodeProjectGif(&out, frames->data(), static_cast<int>(frames->size())));
    const std::string ours = WriteTemp("cartoon.gif", out.Data());

    // (a) ImageMagick's composition of every frame is our picture.
    const std::string raw = TempDir() + "/cartoon.rgb";
    int status = 0;
    Shell(Magick("convert") + " '" + ours + "' -coalesce -depth 8 'rgb:" + raw + "' 2>&1", &status);
    ASSERT_EQ(status, 0);
    const std::vector<BYTE> shown = ReadAll(raw);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(kFrames) * kW * kH * 3);
    for (int i = 0; i < kFrames; ++i) {
        int wrong = 0;
        for (int p = 0; p < kW * kH; ++p) {
            const BYTE* rgb = shown.data() + (static_cast<std::size_t>(i) * kW * kH + p) * 3;
            const DWORD got = static_cast<DWORD>(rgb[0]) << 16 | static_cast<DWORD>(rgb[1]) << 8 | rgb[2];
            wrong += got != (pictures[static_cast<std::size_t>(i)][static_cast<std::size_t>(p)] & 0x00FFFFFFu);
        }
        EXPECT_EQ(wrong, 0) << "frame " << i;
    }

    // (b) gifsicle -O3 of our own file is hardly smaller.
    const std::string squeezed = TempDir() + "/cartoon-O3.gif";
    Shell("gifsicle -O3 '" + ours + "' -o '" + squeezed + "' 2>&1", &status);
    ASSERT_EQ(status, 0);
    const double ratio = static_cast<double>(out.Data().size()) / static_cast<double>(std::filesystem::file_size(squeezed));
    EXPECT_LE(ratio, 1.2) << out.Data().size() << " bytes against gifsicle's " << std::filesystem::file_size(squeezed);
}

}  // namespace
