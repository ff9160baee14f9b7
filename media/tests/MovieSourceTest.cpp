// Movies played for Grab Frames: lengths and positions, fitting into the display area, the marked
// area in video pixels, and frames grabbed from every kind of movie against the test's frames.

#include "media/MovieSource.h"
#include "media/tests/MovieTestUtil.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using movietest::MakeTestMovie;
using movietest::TestFrame;

namespace {

std::unique_ptr<CQtMovieSource> OpenSource(const std::string& path, int frameUnits = 0)
{
    auto s = std::make_unique<CQtMovieSource>();
    s->SetFileName(path);
    s->SetDisplayRect(RECT{0, 0, 400, 400});
    s->SetFrameUnits(frameUnits);
    if (!s->Open()) return nullptr;
    return s;
}

// Peak signal-to-noise ratio of the colour channels.
double Psnr(const DWORD* a, const std::vector<DWORD>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < b.size(); ++i)
        for (int shift : {0, 8, 16}) {
            const double d = static_cast<double>((a[i] >> shift) & 0xFF) - static_cast<double>((b[i] >> shift) & 0xFF);
            sum += d * d;
        }
    const double mse = sum / (b.size() * 3.0);
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

void ExpectRect(const RECT& r, const RECT& expected)
{
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.top, expected.top);
    EXPECT_EQ(r.right, expected.right);
    EXPECT_EQ(r.bottom, expected.bottom);
}

}  // namespace

TEST(MovieSource, FitsTheVideoIntoTheArea)
{
    struct Case {
        RECT area;
        int w, h;
        RECT expected;
    };
    const Case cases[] = {
        {{0, 0, 400, 400}, 320, 240, {0, 50, 400, 350}},
        {{0, 0, 200, 400}, 320, 240, {0, 125, 200, 275}},
        {{10, 0, 410, 100}, 320, 240, {143, 0, 276, 100}},
        {{0, 0, 0, 400}, 320, 240, {}},
        {{0, 0, 400, 400}, 0, 240, {}},
    };
    for (const Case& c : cases) {
        ExpectRect(FitVideoRect(c.area, c.w, c.h), c.expected);
    }
}

// Lengths, seeking and the mapping of marked areas are tested with both players in panels/tests;
// here the codec library's own parts: its whole picture, and the selection it keeps.
TEST(MovieSource, ThePictureAndTheSelectionItKeeps)
{
    CTestFolder folder;
    const std::string mov = MakeTestMovie(folder.Path(), "clip.mov", 40, 320, 240, 20, "-c:v png");
    auto s = OpenSource(mov);
    ASSERT_NE(s, nullptr);
    s->Seek(1000);
    ASSERT_NE(s->GetPicture(), nullptr);
    EXPECT_EQ(std::vector<DWORD>(s->GetPicture(), s->GetPicture() + 320 * 240), TestFrame(20, 320, 240));
    s->ShowSelection(RECT{-10, 100, 500, 900});
    ExpectRect(s->GetSelection(), RECT{0, 100, 320, 240});
}

// A movie slower than one frame in two seconds has a whole-frames rate of 0: times are 0, and
// a time seeks the first frame, while frame units still count and seek frames.
TEST(MovieSource, WithoutARateTimesAreZeroAndFramesStillCount)
{
    CTestFolder folder;
    const std::string path = folder.File("slow.avi");
    movietest::RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=32x16:rate=1/3 -frames:v 3 -c:v rawvideo "
                          "-pix_fmt bgr24 -y \"" + path + "\" 2>&1");
    auto s = OpenSource(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetLength(), 0);
    EXPECT_EQ(s->GetLengthFrames(), 3);
    s->Seek(5000);
    EXPECT_EQ(s->GetPositionFrames(), 0);
    EXPECT_EQ(s->GetPosition(), 0);
    s->SetFrameUnits(1);
    EXPECT_EQ(s->GetLength(), 3);
    s->Seek(2);
    EXPECT_EQ(s->GetPosition(), 2);
}

TEST(MovieSource, StepsFromTheInterval)
{
    struct Case {
        double interval;
        int frameUnits, lengthMs, lengthFrames, step;
    };
    const Case cases[] = {
        {0.5, 0, 4000, 100, 12},  // 12.5 truncated
        {5, 1, 4000, 100, 5},
        {0, 1, 4000, 100, 1},     // interval 0
        {0.01, 0, 4000, 100, 1},  // shorter than a frame
        {1, 0, 0, 0, 1},          // no length
    };
    for (const Case& c : cases) EXPECT_EQ(GrabStep(c.interval, c.frameUnits, c.lengthMs, c.lengthFrames), c.step);
}

TEST(GrabFrame, ReadsEveryStepClippedFromEveryKind)
{
    CTestFolder folder;
    struct Case {
        std::string path;
        int first, count, step;
        RECT clip;
        int readCount;
        RECT readClip;
        double minPsnr;  // 99 for exact
    };
    const std::string mov = MakeTestMovie(folder.Path(), "clip.mov", 100, 64, 48, 25, "-c:v png");
    const std::string avi = MakeTestMovie(folder.Path(), "clip.avi", 20, 64, 48, 25);
    const std::string mpg = MakeTestMovie(folder.Path(), "clip.mpg", 20, 64, 48, 25, "-c:v mpeg1video -q:v 2");
    const std::string swf = MakeTestMovie(folder.Path(), "clip.swf", 10, 64, 48, 25, "-c:v flv1 -q:v 2");
    const Case cases[] = {
        {mov, 90, 8, 5, {0, 0, 64, 48}, 2, {0, 0, 64, 48}, 99},
        {mov, 3, 4, 2, {40, 30, 100, 100}, 4, {40, 30, 64, 48}, 99},
        {avi, 0, 3, 7, {8, 8, 24, 16}, 3, {8, 8, 24, 16}, 99},
        {mpg, 2, 4, 3, {0, 0, 64, 48}, 4, {0, 0, 64, 48}, 30},
        {swf, 0, 3, 3, {0, 0, 64, 48}, 3, {0, 0, 64, 48}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " from " + std::to_string(c.first));
        std::vector<DWORD*> frames(static_cast<std::size_t>(c.count), nullptr);
        int count = c.count;
        RECT clip = c.clip;
        ASSERT_NE(GrabFrame(c.path, c.first, count, c.step, frames.data(), clip, nullptr, nullptr), 0);
        EXPECT_EQ(count, c.readCount);
        ExpectRect(clip, c.readClip);
        const int w = clip.right - clip.left, h = clip.bottom - clip.top;
        for (int i = 0; i < count; ++i) {
            ASSERT_NE(frames[static_cast<std::size_t>(i)], nullptr);
            const std::vector<DWORD> whole = TestFrame(c.first + i * c.step, 64, 48);
            std::vector<DWORD> part;
            for (int y = 0; y < h; ++y)
                part.insert(part.end(), whole.begin() + (clip.top + y) * 64 + clip.left,
                            whole.begin() + (clip.top + y) * 64 + clip.right);
            if (c.minPsnr >= 99) EXPECT_EQ(std::vector<DWORD>(frames[i], frames[i] + w * h), part) << i;
            else EXPECT_GE(Psnr(frames[i], part), c.minPsnr) << i;
        }
        for (int i = count; i < c.count; ++i) EXPECT_EQ(frames[static_cast<std::size_t>(i)], nullptr);
        FreeFrame(frames.data(), c.count);
    }

    // A cancel after the second frame keeps the two read; a file that is no movie reads nothing.
    std::vector<DWORD*> frames(8, nullptr);
    int count = 8, asked = 0;
    RECT clip{0, 0, 64, 48};
    ASSERT_NE(GrabFrame(mov, 0, count, 1, frames.data(), clip, [](void* n) { return ++*static_cast<int*>(n) == 2; }, &asked), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(frames[2], nullptr);
    FreeFrame(frames.data(), 8);
    count = 8;
    EXPECT_EQ(GrabFrame(folder.File("none.avi"), 0, count, 1, frames.data(), clip, nullptr, nullptr), 0);
    EXPECT_EQ(count, 0);
}
