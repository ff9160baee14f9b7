// The show's pacing, with a counted tick source in place of the 1 ms timer: places on the
// screen, the glide, the frame loop and the growth of the closing picture.

#include "player/PackageImages.h"
#include "player/PackagePlayer.h"
#include "player/tests/PlayerTestUtil.h"

#include <gtest/gtest.h>

#include <set>

using namespace playertest;

namespace {

// One MoveWindow call, stamped with the host's tick so that the pacing can be checked as well as
// the place.
struct Move {
    int tick, x, y, w, h;
    bool show;
};
// The display index and closing size are copied at the moment of the paint, because the player
// changes them in the images object between paints.
struct PaintEvent {
    int tick, index, w, h;
};

// A host with no window and no timer: each wait returns at once and counts one tick, so long shows
// run quickly and every event falls on an exact, repeatable tick.
class CCountingHost : public CPlayerHost {
public:
    explicit CCountingHost(CPackageImages& images) : m_images(images) {}
    void WaitTick() override { ++tick; }
    bool EndingMessageWaiting(bool) override
    {
        ++looks;
        // Zero means that no ending message ever comes. From the given tick on, every look answers
        // true, as with a real message that stays in the queue.
        return endAtTick > 0 && tick >= endAtTick;
    }
    void ShowWindow() override { shown = true; }
    void MoveWindow(int x, int y, int w, int h, bool show) override { moves.push_back({tick, x, y, w, h, show}); }
    void Paint() override { paints.push_back({tick, m_images.displayIndex, m_images.closingWidth, m_images.closingHeight}); }
    void StartSound() override { ++soundStarts; }
    void StopSound() override { ++soundStops; }
    void StopTimer() override { ++timerStops; }
    void GetScreenSize(int& w, int& h) override
    {
        w = screenWidth;
        h = screenHeight;
    }

    // The host counts its own ticks beside the player's count. The two agree only while a new
    // player is used with a new host.
    int tick = 0, looks = 0, endAtTick = 0, soundStarts = 0, soundStops = 0, timerStops = 0;
    int screenWidth = 1000, screenHeight = 800;
    bool shown = false;
    std::vector<Move> moves;
    std::vector<PaintEvent> paints;

private:
    CPackageImages& m_images;
};

// Builds a package in memory with one frame per delay and loads it. A closingWidth of 0 passes a
// null closing picture. A failed ASSERT here leaves only this helper, and the calling test runs
// on.
void Load(CPackageImages& images, const Settings& s, const std::vector<int>& delays, int width = 100, int height = 50,
          int closingWidth = 0, int closingHeight = 0)
{
    std::vector<RawRecord> records;
    for (int d : delays) records.push_back({FrameBlock(width, height, 16, d)});
    const auto frames = Blob(width, height, records);
    const auto attrib = Attrib(s);
    std::vector<std::uint8_t> closing;
    if (closingWidth) closing = Blob(closingWidth, closingHeight, {{FrameBlock(closingWidth, closingHeight, 256, 0)}});
    std::string error;
    ASSERT_TRUE(images.LoadPackage(frames.data(), frames.size(), closing.empty() ? nullptr : closing.data(),
                                   closing.size(), attrib.data(), attrib.size(), error))
        << error;
}

}  // namespace

TEST(PlayerLogic, ScreenPlaces)
{
    // The free space is 900 by 750, which gives the far edges; its halves, 450 and 375, give the
    // middles.
    const POINT expected[] = {{0, 375}, {900, 375}, {450, 0}, {450, 750}, {0, 0}, {0, 750}, {900, 0}, {900, 750}, {450, 375}};
    for (int code = 1; code <= 9; ++code) {
        const POINT p = ScreenPosForCode(code, 100, 50, 1000, 800);
        EXPECT_EQ(expected[code - 1].x, p.x) << code;
        EXPECT_EQ(expected[code - 1].y, p.y) << code;
    }
    // Larger than the screen, centred: negative, halves toward zero.
    const POINT big = ScreenPosForCode(9, 1201, 903, 1000, 800);
    // The spare space is -201 by -103. Rounding down instead of toward zero would give -101 and
    // -52.
    EXPECT_EQ(-100, big.x);
    EXPECT_EQ(-51, big.y);

    std::set<int> drawn;
    // 7919 leaves 8 when divided by 9, so nine successive values of r reach all nine remainders
    // and 200 draws must show every place.
    for (int r = 0; r < 200; ++r) {
        const int code = ResolvePositionCode(0, r * 7919);
        EXPECT_GE(code, 1);
        EXPECT_LE(code, 9);
        drawn.insert(code);
    }
    EXPECT_EQ(9u, drawn.size());
    // Only code 0 uses the random value; a code out of range goes to the centre whatever was
    // drawn.
    for (int code : {-1, 10, 1000}) EXPECT_EQ(9, ResolvePositionCode(code, 3));
    EXPECT_EQ(4, ResolvePositionCode(4, 3));
}

TEST(PlayerLogic, FramesWaitTheirOwnDelays)
{
    CPackageImages images;
    Settings s;
    s.startPos = s.endPos = 9;
    s.loops = 2;
    Load(images, s, {5, 20});
    CCountingHost host(images);
    CPackagePlayer player;
    player.PlayAnimation(host, images);
    ASSERT_EQ(4u, host.paints.size());
    // Delays of 5 and 20 take 51 and 201 ticks, each counted from the paint before: 51, 252, 303,
    // 504. The first frame waits its full delay again on the second pass.
    const int expectedTicks[] = {51, 252, 303, 504};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(expectedTicks[i], host.paints[i].tick) << i;
        EXPECT_EQ(i % 2, host.paints[i].index) << i;
    }
    ASSERT_EQ(1u, host.moves.size()) << "equal places: one jump, no glide";
    EXPECT_EQ(450, host.moves[0].x);
    EXPECT_EQ(375, host.moves[0].y);
    EXPECT_EQ(1, host.timerStops);
    EXPECT_EQ(0, host.soundStarts) << "no sound flag";
}

TEST(PlayerLogic, OnePassThenTheClosing)
{
    CPackageImages images;
    Settings s;
    s.startPos = s.endPos = 9;
    s.loops = 1;
    s.closing = 1;
    s.sound = 1;
    Load(images, s, {0, 0, 0}, 100, 50, 10, 6);
    CCountingHost host(images);
    CPackagePlayer player;
    player.PlayAnimation(host, images);
    std::vector<int> frames;
    // Closing paints carry -1 or -2, so the indexes from 0 up are the frames alone.
    for (const PaintEvent& p : host.paints)
        if (p.index >= 0) frames.push_back(p.index);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), frames);
    ASSERT_FALSE(host.paints.empty());
    EXPECT_EQ(-2, host.paints.back().index);
    EXPECT_EQ(1, host.soundStarts);
    EXPECT_EQ(1, host.soundStops);
}

TEST(PlayerLogic, EndlessPlayUntilAClick)
{
    CPackageImages images;
    Settings s;
    s.startPos = s.endPos = 9;
    s.limited = 0;
    s.closing = 1;
    Load(images, s, {1}, 100, 50, 10, 6);
    CCountingHost host(images);
    // The message appears at tick 1000 and ends PlayFrames there. GrowClosingWindow waits one tick
    // before its first look, hence 1001 below, and that is too early for its first growth step, so
    // the index stays at -1.
    host.endAtTick = 1000;
    CPackagePlayer player;
    player.PlayAnimation(host, images);
    EXPECT_EQ(100000000, player.loopCount);
    EXPECT_EQ(1001, host.tick) << "the click ends the frames, and the closing at its first look";
    EXPECT_EQ(-1, images.displayIndex);
}

TEST(PlayerLogic, GlideFromTopLeftToBottomRight)
{
    CPackageImages images;
    Settings s;
    s.startPos = 5;
    s.endPos = 8;
    Load(images, s, {0});
    CCountingHost host(images);
    CPackagePlayer player;
    // Called directly, without PlayAnimation, so the moves recorded are those of the glide alone.
    player.GlideInWindow(host, images);
    // 900 across, 750 down: one point per pixel across.
    ASSERT_EQ(900u, host.moves.size());
    EXPECT_TRUE(host.moves[0].show);
    EXPECT_EQ(0, host.moves[0].x);
    EXPECT_EQ(0, host.moves[0].y);
    EXPECT_EQ(11, host.moves[0].tick);
    for (std::size_t i = 1; i < host.moves.size(); ++i) {
        EXPECT_EQ(11, host.moves[i].tick - host.moves[i - 1].tick);
        EXPECT_EQ(1, host.moves[i].x - host.moves[i - 1].x);
        EXPECT_FALSE(host.moves[i].show);
        ASSERT_EQ(100, host.moves[i].w);
    }
    // The end place is (900, 750); the path leaves out its last point, so the final move is one
    // pixel short on both axes.
    EXPECT_EQ(899, host.moves.back().x);
    EXPECT_EQ(749, host.moves.back().y);
    EXPECT_EQ(900, host.looks) << "one look at the queue per step";

    // A glide longer than 2048 pixels walks every point.
    CCountingHost wide(images);
    wide.screenWidth = 5000;
    // The player is used again with its tick count already at 9900, while the new host starts from
    // 0. The glide takes its starting tick from the current count, so the pacing is not disturbed.
    // The distance is now 5000 - 100 = 4900 across.
    player.GlideInWindow(wide, images);
    EXPECT_EQ(4900u, wide.moves.size());
}

TEST(PlayerLogic, ClosingGrowsFromTheCentre)
{
    struct Case {
        int targetW, targetH, finalW, finalH;
    };
    // The second case has an odd width: growth by two pixels a step ends at 256 for a target of
    // 255.
    for (const Case c : {Case{256, 100, 256, 100}, Case{255, 40, 256, 40}}) {
        CPackageImages images;
        Settings s;
        s.startPos = s.endPos = 9;
        s.closing = 1;
        s.sizeMode = 1;
        s.closingWidth = c.targetW;
        s.closingHeight = c.targetH;
        // The closing picture is 20 x 10, so the sizes expected below can only come from the
        // settings.
        Load(images, s, {0}, 100, 50, 20, 10);
        CCountingHost host(images);
        CPackagePlayer player;
        player.GrowClosingWindow(host, images);
        ASSERT_FALSE(host.paints.empty());
        EXPECT_EQ(2, host.paints[0].w);
        EXPECT_EQ(2, host.paints[0].h);
        EXPECT_EQ(11, host.paints[0].tick);
        for (std::size_t i = 0; i + 1 < host.paints.size(); ++i) {
            EXPECT_EQ(-1, host.paints[i].index) << "no text before the last step";
            // Height grows by two per paint until it reaches its own target, then holds while the
            // width goes on: with 100 it stops at the 50th paint.
            EXPECT_EQ(std::min(2 * static_cast<int>(i + 1), c.finalH), host.paints[i].h);
        }
        EXPECT_EQ(-2, host.paints.back().index);
        EXPECT_EQ(c.finalW, host.paints.back().w);
        EXPECT_EQ(c.finalH, host.paints.back().h);
        // A final width of 256 takes 128 growing paints and one more at full size with index -2.
        EXPECT_EQ(static_cast<std::size_t>(c.finalW / 2 + 1), host.paints.size());
        // Centred on the target's place: the corner for the target size plus half of it.
        const Move& last = host.moves.back();
        // For 255 the corner is 372 and the centre 372 + 127 = 499; half of the final 256 to the
        // left of that is 371, one pixel left of the corner.
        EXPECT_EQ((1000 - c.targetW) / 2 + c.targetW / 2 - c.finalW / 2, last.x);
        EXPECT_EQ((800 - c.targetH) / 2 + c.targetH / 2 - c.finalH / 2, last.y);
    }
}

TEST(PlayerLogic, ClosingOnlyWhenAskedForAndIntact)
{
    Settings s;
    s.closing = 1;
    const auto frames = Blob(10, 10, {{FrameBlock(10, 10, 2, 0)}});
    const auto attrib = Attrib(s);
    const auto closing = Blob(6, 4, {{FrameBlock(6, 4, 256, 0)}});
    auto damaged = closing;
    // Only the closing picture loses its end; the frames stay whole, so the package must still
    // load.
    damaged.resize(damaged.size() - 2);
    std::string error;
    CPackageImages good;
    ASSERT_TRUE(good.LoadPackage(frames.data(), frames.size(), closing.data(), closing.size(), attrib.data(), attrib.size(), error));
    EXPECT_TRUE(good.HasClosing());
    CPackageImages broken;
    ASSERT_TRUE(broken.LoadPackage(frames.data(), frames.size(), damaged.data(), damaged.size(), attrib.data(), attrib.size(), error));
    EXPECT_FALSE(broken.HasClosing()) << "a damaged closing picture only turns the closing off";
    // With the closing not asked for, the same damaged picture must not stop the load either.
    s.closing = 0;
    const auto noClosing = Attrib(s);
    CPackageImages unasked;
    ASSERT_TRUE(unasked.LoadPackage(frames.data(), frames.size(), damaged.data(), damaged.size(), noClosing.data(), noClosing.size(), error));
    EXPECT_FALSE(unasked.HasClosing());
}
