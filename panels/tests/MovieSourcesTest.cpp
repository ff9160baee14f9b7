// The two movie players of Grab Frames side by side: the one that draws the codec library's
// pictures and the one that lets the system's video window play. Lengths, seeking, fitting into
// the display area, pausing and the marked area mapped into video pixels behave alike; the
// video window tells its owner of its mode and position and marks areas on itself.

#include "media/tests/MovieTestUtil.h"
#include "panels/MciVideoPlayer.h"
#include "platform/DC.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

using movietest::FrameColour;
using movietest::MakeTestMovie;

namespace {

// The owner: keeps what the video window tells it.
class OwnerWnd : public CWnd {
public:
    std::vector<std::pair<UINT, LPARAM>> heard;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kMovieModeMessage || message == kMoviePositionMessage) heard.emplace_back(message, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Dispatches messages until done (20 s at the most).
bool PumpUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::array<LONG, 4> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The colour a player shows now in the middle of its picture, as 0xAARRGGBB.
DWORD ShownColour(CMovieSource& source)
{
    if (auto* qt = dynamic_cast<CQtMovieSource*>(&source)) {
        const DWORD* picture = qt->GetPicture();
        const SIZE size = qt->GetVideoSize();
        return picture ? picture[static_cast<std::size_t>(size.cy / 2) * size.cx + size.cx / 2] : 0;
    }
    auto* player = dynamic_cast<CMciVideoPlayer*>(&source);
    CWnd* window = player ? CWnd::FromHandle(player->GetWindow()) : nullptr;
    if (!window) return 0;
    RECT client;
    window->GetClientRect(&client);
    CClientDC dc(window);
    const COLORREF c = dc.GetPixel(client.right / 2, client.bottom / 2);
    return 0xFF000000u | (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
}

// Whether the player comes to show the frame of that colour (the video window paints when the
// queue gets to it).
bool Shows(CMovieSource& source, DWORD colour)
{
    return PumpUntil([&] { return ShownColour(source) == colour; });
}

struct PlayerKind {
    const char* name;
    std::function<std::unique_ptr<CMovieSource>()> make;
    // The marked area, given in the coordinates the player's selection comes in.
    RECT window;
    RECT video;
    RECT reaching;
    RECT reachingVideo;
};

const PlayerKind kPlayers[] = {
    // Owner coordinates: the picture starts at the video rectangle's origin.
    {"codec library", [] { return std::make_unique<CQtMovieSource>(); }, {100, 100, 200, 200}, {80, 40, 160, 120},
     {-50, 40, 500, 500}, {0, 0, 320, 240}},
    // The video window's own coordinates.
    {"video window", [] { return std::make_unique<CMciVideoPlayer>(); }, {100, 100, 200, 200}, {80, 80, 160, 160},
     {-50, 40, 500, 500}, {0, 32, 320, 240}},
};

class MovieSourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0).c_str(), "owner", WS_POPUP, 0, 0, 420, 420, nullptr, 0));
        m_owner.ShowWindow(SW_SHOW);
    }
    void TearDown() override { m_owner.DestroyWindow(); }

    std::unique_ptr<CMovieSource> Open(const PlayerKind& kind, const std::string& path, int frameUnits)
    {
        auto s = kind.make();
        s->SetFileName(path);
        s->SetOwner(m_owner.m_hWnd);
        s->SetDisplayRect(RECT{0, 0, 400, 400});
        s->SetFrameUnits(frameUnits);
        if (!s->Open()) return nullptr;
        return s;
    }

    CTestFolder m_folder;
    OwnerWnd m_owner;
};

}  // namespace

TEST_F(MovieSourcesTest, LengthsSeekingFittingAndTheMarkedArea)
{
    const std::string mov = MakeTestMovie(m_folder.Path(), "clip.mov", 40, 320, 240, 20, "-c:v png");
    for (const PlayerKind& kind : kPlayers) {
        SCOPED_TRACE(kind.name);
        auto s = Open(kind, mov, 0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetLength(), 2000);
        EXPECT_EQ(s->GetLengthFrames(), 40);
        s->Seek(1000);
        EXPECT_EQ(s->GetPositionFrames(), 20);
        EXPECT_EQ(s->GetPosition(), 1000);
        EXPECT_TRUE(Shows(*s, FrameColour(20)));
        s->SetFrameUnits(1);
        EXPECT_EQ(s->GetLength(), 40);
        s->Seek(7);
        EXPECT_EQ(s->GetPosition(), 7);
        EXPECT_TRUE(Shows(*s, FrameColour(7)));
        s->SeekEnd();
        EXPECT_EQ(s->GetPositionFrames(), 39);
        s->SeekStart();
        EXPECT_EQ(s->GetPositionFrames(), 0);

        // 320 x 240 in 400 x 400: 400 x 300 from top 50.
        EXPECT_EQ(Edges(s->GetVideoRect()), (std::array<LONG, 4>{0, 50, 400, 350}));
        EXPECT_EQ(Edges(s->GetSourceRect()), (std::array<LONG, 4>{0, 0, 320, 240}));
        EXPECT_EQ(Edges(s->WindowToVideoRect(kind.window)), Edges(kind.video));
        EXPECT_EQ(Edges(s->WindowToVideoRect(kind.reaching)), Edges(kind.reachingVideo));
    }
}

TEST_F(MovieSourcesTest, PauseResumeTwiceContinuesWithoutSeeking)
{
    const std::string mov = MakeTestMovie(m_folder.Path(), "play.mov", 60, 32, 24, 50, "-c:v png");
    for (const PlayerKind& kind : kPlayers) {
        SCOPED_TRACE(kind.name);
        auto s = Open(kind, mov, 1);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->Play(), 0);
        ASSERT_TRUE(PumpUntil([&] { return s->GetPositionFrames() >= 5; }));
        s->PauseResume();
        const int paused = s->GetPositionFrames();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_EQ(s->GetPositionFrames(), paused);
        s->PauseResume();
        ASSERT_TRUE(PumpUntil([&] { return s->GetPositionFrames() > paused; }));
        EXPECT_GE(s->GetPositionFrames(), paused);
        s->Stop();
    }
}

// The video window reports its mode when it changes (525 stopped, 526 playing) and every new
// position, to its owner; it plays from the start again after the end.
TEST_F(MovieSourcesTest, TheVideoWindowTellsItsOwnerOfModeAndPosition)
{
    const std::string avi = MakeTestMovie(m_folder.Path(), "short.avi", 8, 32, 24, 50);
    auto s = Open(kPlayers[1], avi, 1);
    ASSERT_NE(s, nullptr);
    auto heard = [&](UINT message, LPARAM value) {
        for (const auto& [m, v] : m_owner.heard)
            if (m == message && v == value) return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil([&] { return heard(kMovieModeMessage, kMovieModeStopped); }));
    m_owner.heard.clear();
    ASSERT_NE(s->Play(), 0);
    ASSERT_TRUE(PumpUntil([&] { return heard(kMovieModeMessage, kMovieModeStopped) && heard(kMoviePositionMessage, 7); }));
    EXPECT_TRUE(heard(kMovieModeMessage, MCI_MODE_PLAY));
    EXPECT_EQ(s->GetPositionFrames(), 7);
    EXPECT_TRUE(Shows(*s, FrameColour(7)));
}

// A drag on the video window marks an area in its coordinates, normalised and clipped to it;
// other messages still reach the window, which paints its picture.
TEST_F(MovieSourcesTest, AnAreaDraggedOnTheVideoWindowGoesToTheHandler)
{
    const std::string avi = MakeTestMovie(m_folder.Path(), "clip.avi", 4, 64, 48, 25);
    auto s = std::make_unique<CMciVideoPlayer>();
    RECT marked{-1, -1, -1, -1};
    s->SetSelectionHandler([&](const RECT& r) { marked = r; });
    s->SetFileName(avi);
    s->SetOwner(m_owner.m_hWnd);
    s->SetDisplayRect(RECT{10, 10, 138, 106});
    ASSERT_NE(s->Open(), 0);
    const HWND window = s->GetWindow();
    RECT client;
    CWnd::FromHandle(window)->GetClientRect(&client);
    ::PostMessage(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 6));
    ::PostMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 6));
    EXPECT_EQ(::SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30)), 0);
    EXPECT_EQ(Edges(marked), (std::array<LONG, 4>{5, 6, 40, 30}));
    ::PostMessage(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 500));
    ::PostMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
    ::SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(Edges(marked), (std::array<LONG, 4>{20, 20, client.right, client.bottom}));
    EXPECT_EQ(::SendMessage(window, WM_NCHITTEST, 0, 0), HTCLIENT);
    EXPECT_TRUE(Shows(*s, FrameColour(0)));
}

// Without a video nothing opens: the window said why, and the player stays closed.
TEST_F(MovieSourcesTest, AFileThatIsNoVideoLeavesThePlayerClosed)
{
    const std::string bad = m_folder.File("bad.avi");
    std::ofstream(bad) << "RIFF no video";
    CModalScript::Reset();
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    auto s = Open(kPlayers[1], bad, 0);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(CModalScript::Records(ModalKind::MessageBox).size(), 1u);
    CModalScript::Reset();
}
