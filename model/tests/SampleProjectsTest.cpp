// The shipped sample projects, and a project made the same way, opened from their files and
// exported as a GIF that giflib reads back: each must show the motion its keys describe.

#include "SceneFixture.h"

#include "gif/GifImage.h"
#include "gif/tests/GifTestUtil.h"
#include "model/DecorationSet.h"
#include "model/FaceDecoration.h"
#include "model/Star.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace giftest;

namespace {

using Picture = std::vector<DWORD>;

// The frames of a GIF as a viewer shows them: each image drawn over the previous picture at its
// place, its transparent index leaving what was there.
std::vector<Picture> ComposedFrames(const GiflibFile& file)
{
    const int w = file.gif->SWidth, h = file.gif->SHeight;
    std::vector<Picture> frames;
    Picture screen(static_cast<std::size_t>(w * h), 0);
    for (int i = 0; i < file.gif->ImageCount; ++i) {
        const SavedImage& image = file.gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(file.gif, i, &gcb);
        const std::vector<DWORD> table = file.Table(i);
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                const int sx = d.Left + x, sy = d.Top + y;
                if (index == gcb.TransparentColor || sx >= w || sy >= h || static_cast<std::size_t>(index) >= table.size()) continue;
                screen[static_cast<std::size_t>(sy * w + sx)] = table[static_cast<std::size_t>(index)];
            }
        frames.push_back(screen);
    }
    return frames;
}

int Distance(DWORD a, DWORD b)
{
    int d = 0;
    for (int k = 0; k < 3; ++k) d += std::abs(static_cast<int>((a >> (8 * k)) & 0xFF) - static_cast<int>((b >> (8 * k)) & 0xFF));
    return d;
}

// The pixels near a colour in one frame: how many, and where their middle is.
struct Spot {
    int count = 0;
    double x = 0, y = 0;
};

Spot Find(const Picture& frame, int width, const std::function<bool(DWORD)>& wanted)
{
    Spot spot;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (!wanted(frame[i] & 0xFFFFFF)) continue;
        ++spot.count;
        spot.x += static_cast<double>(static_cast<int>(i) % width);
        spot.y += static_cast<double>(static_cast<int>(i) / width);
    }
    if (spot.count) {
        spot.x /= spot.count;
        spot.y /= spot.count;
    }
    return spot;
}

// How wide the pixels of a kind spread in one frame.
int Width(const Picture& frame, int width, const std::function<bool(DWORD)>& wanted)
{
    int left = width, right = -1;
    for (std::size_t i = 0; i < frame.size(); ++i)
        if (wanted(frame[i] & 0xFFFFFF)) {
            left = std::min(left, static_cast<int>(i) % width);
            right = std::max(right, static_cast<int>(i) % width);
        }
    return right - left;
}

auto Near(DWORD colour)
{
    return [colour](DWORD pixel) { return Distance(pixel, colour) <= 60; };
}

// The star of "Shapes Dance": yellow, 0.6 times its size on the first frame, turning 144 degrees
// and growing to 1.2 times by the last.
constexpr DWORD kStarYellow = 0xffd040;

}  // namespace

class SampleProjectsTest : public SceneTest {
protected:
    // The project opened from its file, exported; the frames as giflib composes them.
    std::vector<Picture> Exported(const std::string& path, int& width)
    {
        CScene& s = InitializedScene();
        EXPECT_TRUE(s.OpenFile(path)) << path;
        CFrameList* list = s.GetFrameList();
        auto images = list->PrepareFramesForExport(1, 0, 1);
        if (!images) {
            ADD_FAILURE() << path << ": no frames";
            return {};
        }
        CGifImage gif;
        GiflibFile file(Encode(gif, *images, list->paletteMode == 1));
        if (!file.gif) {
            ADD_FAILURE() << path << ": giflib error " << file.error;
            return {};
        }
        width = file.gif->SWidth;
        return ComposedFrames(file);
    }
};

TEST_F(SampleProjectsTest, EachShippedSampleMovesAsItsKeysSay)
{
    struct Case {
        const char* name;
        std::size_t frames;
        std::function<void(const std::vector<Picture>&, int)> check;
    };
    const Case cases[] = {
        {"Shapes Dance.anb", 20,
         [](const std::vector<Picture>& f, int w) {
             const Spot first = Find(f.front(), w, Near(kStarYellow)), middle = Find(f[9], w, Near(kStarYellow)),
                        last = Find(f.back(), w, Near(kStarYellow));
             ASSERT_GT(first.count, 100);
             // Twice the size: four times the area, growing on the way.
             EXPECT_GT(middle.count, first.count * 3 / 2);
             EXPECT_GT(last.count, first.count * 3);
             EXPECT_NEAR(last.x, first.x, 4.0) << "it grows where it stands";
             // The disc goes up and fades by the middle frame, and comes back.
             const Spot disc0 = Find(f.front(), w, Near(0x40c0a0)), disc2 = Find(f[2], w, Near(0x40c0a0));
             ASSERT_GT(disc0.count, 100);
             EXPECT_LT(disc2.y, disc0.y - 3.0);
         }},
        {"Text Banner.anb", 16,
         [](const std::vector<Picture>& f, int w) {
             const auto ink = [](DWORD p) { return Distance(p, 0x103060) > 120; };
             EXPECT_EQ(Find(f.front(), w, ink).count, 0) << "the first frame is clear";
             const Spot coming = Find(f[4], w, ink), centred = Find(f[8], w, ink), last = Find(f.back(), w, ink);
             ASSERT_GT(coming.count, 50);
             ASSERT_GT(centred.count, 200);
             EXPECT_LT(coming.x, centred.x - 60.0) << "it slides in from the left";
             EXPECT_NEAR(centred.x, 160.0, 10.0);
             EXPECT_GT(Width(f.back(), w, ink), Width(f[8], w, ink) + 10) << "and grows at the end";
         }},
        {"Bouncing Ball.anb", 24,
         [](const std::vector<Picture>& f, int w) {
             const Spot top = Find(f.front(), w, Near(0xe04020)), bottom = Find(f[5], w, Near(0xe04020)),
                        end = Find(f.back(), w, Near(0xe04020));
             ASSERT_GT(top.count, 100);
             ASSERT_GT(bottom.count, 100);
             EXPECT_GT(bottom.y, top.y + 60.0) << "it falls";
             EXPECT_GT(end.x, top.x + 120.0) << "and crosses the canvas";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0;
        const std::vector<Picture> frames = Exported(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Sample/" + c.name, width);
        ASSERT_EQ(frames.size(), c.frames);
        c.check(frames, width);
    }
}

// A project whose objects were keyed last at another frame than the one it is saved at: its file
// holds the placement of that last key. Opening must not take that placement for the current
// frame's key.
TEST_F(SampleProjectsTest, AProjectKeyedAtItsLastFrameOpensWithItsFirstKeyIntact)
{
    CScene& s = InitializedScene();
    s.SetCanvasSize(160, 120);
    s.GetProjectSet().fillColor = 0xff202840;
    s.GetFrameList()->SetFrameCount(10, 0, 0);
    s.SetFrameRange(0, 10);
    auto star = std::make_unique<CStar>();
    star->SetRadius(30);
    star->SetShape(0.45f, 5, 0.0f, 0.0f, 1);
    std::vector<std::unique_ptr<CDecoration>> decorations;
    auto face = std::make_unique<CFaceDecoration>();
    face->fill.type = CFillStyle::kColor;
    face->fill.color = 0xff000000u | kStarYellow;
    decorations.push_back(std::move(face));
    star->SetDecorations(CDecorationSet(std::move(decorations)));
    star->SetFrameRange(0, 10);
    CStar& keyed = *star;
    s.AddObject(std::move(star));
    for (auto [frame, scale, angle] : {std::tuple{0, 0.6f, 0.0f}, std::tuple{9, 1.2f, 100.0f}}) {
        keyed.TransformField().position = CFPoint(80, 60);
        keyed.TransformField().scale = CFPoint(scale, scale);
        keyed.TransformField().angle = angle;
        keyed.SetFrame(frame, 1);
    }
    ASSERT_EQ(s.GetCurFrame(), 0);
    const std::string path = m_folder.File("grow.anb");
    ASSERT_TRUE(s.SaveFile(path));

    int w = 0;
    const std::vector<Picture> frames = Exported(path, w);
    ASSERT_EQ(frames.size(), 10u);
    const Spot first = Find(frames.front(), w, Near(kStarYellow)), last = Find(frames.back(), w, Near(kStarYellow));
    ASSERT_GT(first.count, 50);
    EXPECT_GT(last.count, first.count * 3);
    CGraphObj* opened = GetScene().GetObjectAt(0);
    EXPECT_FLOAT_EQ(opened->TransformField().scale.x, 0.6f) << "placed as its keys give at the current frame";
}
