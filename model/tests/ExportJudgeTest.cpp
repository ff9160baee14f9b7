// giflib judges an animation prepared for export by the frame list and written by the encoder.

#include "model/tests/SquarePath.h"
#include "SceneFixture.h"

#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/ViewTransform.h"
#include "gif/DibImage.h"
#include "gif/GifImage.h"
#include "gif/tests/GifTestUtil.h"
#include "model/Curver.h"
#include "platform/ModalScript.h"

#include <cstdlib>

using namespace giftest;

namespace {

// A disc that draws in one colour.
class CDisc : public CCurver {
public:
    // Only r shapes the path; x and y are set afterwards as the transform's position, so discs of
    // equal radius share one outline and differ in place.
    CDisc(float x, float y, float r) : CCurver(Circle(r))
    {
        TransformField().position = CFPoint(x, y);
    }
    void BuildImage() override
    {
        // The base build runs first, because the loop overwrites the pixels of the image that
        // GetImage returns after it. With no image, nothing is drawn.
        CCurver::BuildImage();
        CArgbImage* image = GetImage();
        if (!image) return;
        // A solid disc of the image's inscribed circle, the rest clear.
        const int w = image->Width(), h = image->Height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Pixel centres are scaled to -0.5..0.5 on both axes. With w = h = 20 and y = 10,
                // x = 0 gives 0.226, above 0.2 and clear, while x = 1 gives 0.181 and is solid.
                const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
                image->pixels[y * w + x] = dx * dx + dy * dy <= 0.2f ? 0xFFE03010u : 0u;
            }
    }

private:
    // The path itself is square; the round shape comes from the pixels BuildImage writes.
    static CBezierPath Circle(float r) { return SquarePath(r); }
};

}  // namespace

class ExportJudgeTest : public SceneTest {};

TEST_F(ExportJudgeTest, GiflibReadsThePreparedAnimation)
{
    CModalScript::Reset();
    CScene& s = InitializedScene();
    s.SetCanvasSize(40, 30);
    // The three colour bytes are equal, so the test for empty pixels below doesn't depend on the
    // order of red and blue.
    s.GetProjectSet().fillColor = 0xFF202020;
    CFrameList* list = s.GetFrameList();
    list->SetFrameCount(3, 0, 0);
    s.SetFrameRange(0, 3);
    const int delays[3] = {5, 10, 20};
    for (int i = 0; i < 3; ++i) {
        // Disc i is centred at x = 10, 20 or 30 and lives in frame i alone, so frames written in
        // the wrong order show up in the pixels as well as in the delays.
        auto disc = std::make_unique<CDisc>(10.0f + 10.0f * i, 15.0f, 8.0f);
        disc->SetFrameRange(i, i + 1);
        s.AddObject(std::move(disc));
        CFrameInfo info = list->GetAt(i)->GetInfo();
        info.delay = delays[i];
        info.transparent = i == 2;
        list->GetAt(i)->SetInfo(info);
    }
    // A GIF data sub-block holds at most 255 bytes. The longer comment is expected back cut to
    // that length.
    list->comment = std::string(300, 'x');
    auto images = list->PrepareFramesForExport(1, 0, 0);
    ASSERT_TRUE(images);

    // SetLoops takes the setting less one: setting 1 passes 0 and reads back 0, 2 passes 1 and
    // reads back -1, 4 passes 3 and reads back 2.
    struct Case { int setting; int netscape; } cases[] = {{1, 0}, {2, -1}, {4, 2}};
    for (const Case& c : cases) {
        CGifImage gif;
        gif.SetLoops(c.setting - 1);
        gif.SetComment(list->comment.c_str());
        GiflibFile file(Encode(gif, *images, list->paletteMode == 1));
        ASSERT_NE(file.gif, nullptr) << file.error;
        ASSERT_EQ(file.gif->ImageCount, 3);
        EXPECT_EQ(file.Loops(), c.netscape) << c.setting;
        EXPECT_EQ(file.Comment(), std::string(255, 'x'));
        for (int i = 0; i < 3; ++i) {
            GraphicsControlBlock gcb{};
            ASSERT_EQ(DGifSavedExtensionToGCB(file.gif, i, &gcb), GIF_OK);
            EXPECT_EQ(gcb.DelayTime, delays[i]) << i;
            const std::vector<DWORD> table = file.Table(i);
            // The export let go of its renderings: the frame is drawn again to judge it.
            list->RenderFrame(i);
            const CArgbImage* argb = list->GetAt(i)->GetArgbImage();
            ASSERT_NE(argb, nullptr);
            const SavedImage& img = file.gif->SavedImages[i];
            ASSERT_EQ(img.ImageDesc.Width, 40);
            ASSERT_EQ(img.ImageDesc.Height, 30);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    const int index = img.RasterBits[y * 40 + x];
                    const DWORD want = argb->pixels[y * 40 + x];
                    const bool empty = (want & 0xFFFFFF) == 0x202020;
                    if (i == 2 && empty) {
                        EXPECT_EQ(index, gcb.TransparentColor) << x << "," << y;
                        continue;
                    }
                    if (i == 2) EXPECT_NE(index, gcb.TransparentColor) << x << "," << y;
                    ASSERT_LT(static_cast<std::size_t>(index), table.size());
                    const DWORD got = table[static_cast<std::size_t>(index)];
                    int diff = 0;
                    // Sums the distance of the three colour bytes, leaving out alpha. A limit of
                    // 96 allows 32 a channel on average for colours merged into the palette.
                    for (int k = 0; k < 3; ++k)
                        diff += std::abs(static_cast<int>((got >> (8 * k)) & 0xFF) - static_cast<int>((want >> (8 * k)) & 0xFF));
                    EXPECT_LE(diff, 96) << i << ": " << x << "," << y;
                }
        }
    }
}
