#include "platform/MciWnd.h"

#include "media/tests/MovieTestUtil.h"
#include "platform/Messages.h"
#include "platform/MessageMap.h"
#include "platform/TestFolder.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The video window's parent, keeping the modes it was told of.
class ModeListener : public CWnd {
public:
    std::vector<LONG> modes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == MCIWNDM_NOTIFYMODE) modes.push_back(static_cast<LONG>(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

// A movie far shorter than the window's timer plays and ends between two ticks: its parent still
// hears that it played and that it stopped, or a dialog waiting for the end (Grab Frames' Play
// button) would wait for good.
TEST(MciWndTest, AMovieThatEndsBetweenTwoTimerTicksStillTellsItsParentItStopped)
{
    CTestFolder folder;
    const std::string movie = movietest::MakeTestMovie(folder.Path(), "short.avi", 3, 32, 24, 100);
    ModeListener parent;
    ASSERT_TRUE(parent.CreateEx(0, "AfxWnd", "parent", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, 0));
    const HWND video = MCIWndCreateA(parent.m_hWnd, nullptr, WS_CHILD | MCIWNDF_NOTIFYMODE | MCIWNDF_NOERRORDLG, movie.c_str());
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(MCIWndCanPlay(video));
    MCIWndSetTimers(video, 1500, 1500);
    // The first tick tells the stopped mode the window starts in.
    ASSERT_TRUE(PumpUntil([&] { return !parent.modes.empty(); }, 20000));
    ASSERT_EQ(parent.modes.back(), MCI_MODE_STOP);
    parent.modes.clear();

    ASSERT_EQ(MCIWndPlay(video), 0);
    EXPECT_TRUE(PumpUntil([&] { return !parent.modes.empty() && parent.modes.back() == MCI_MODE_STOP; }, 20000))
        << "the parent never heard that the movie stopped";
    EXPECT_EQ(parent.modes, (std::vector<LONG>{MCI_MODE_PLAY, MCI_MODE_STOP}));
    MCIWndDestroy(video);
    parent.DestroyWindow();
}
