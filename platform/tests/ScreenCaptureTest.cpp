// Pictures of a private Xvfb screen: the desktop, a clicked window, a dragged region, a given
// rectangle; the change hook and the grab of F9; a window of the program's own hidden before a
// picture.

#include "platform/Bitmap.h"
#include "platform/ScreenCapture.h"
#include "platform/QtBridge.h"
#include "platform/Sync.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include "platform/tests/XTestDesk.h"

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
};

// Takes the bitmap's pixels and deletes it; an empty picture for a null bitmap.
Picture Take(HBITMAP bitmap)
{
    Picture p;
    if (!bitmap) return p;
    BITMAP info{};
    CBitmap::FromHandle(bitmap)->GetBitmap(&info);
    p.w = info.bmWidth;
    p.h = info.bmHeight;
    p.pixels.resize(static_cast<size_t>(p.w) * p.h);
    CBitmap::FromHandle(bitmap)->GetBitmapBits(static_cast<DWORD>(p.pixels.size() * 4), p.pixels.data());
    DeleteObject(bitmap);
    return p;
}

int PatternMisses(const Picture& p, int left, int top, int wx, int wy, int ww, int wh, int seed)
{
    return XTestDesk::PatternMisses(p.pixels.data(), p.w, p.h, left, top, wx, wy, ww, wh, seed);
}

// One server for the suite: the capture calls keep their connection to the display they met.
class ScreenCaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        desk_ = new XTestDesk;
        if (!desk_->Start(skip_)) {
            delete desk_;
            desk_ = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        CloseCaptureDisplay();
        delete desk_;
        desk_ = nullptr;
    }
    void SetUp() override
    {
        if (!desk_) GTEST_SKIP() << skip_;
        pattern = desk_->ShowPattern(kX, kY, kW, kH, 1);
    }
    void TearDown() override
    {
        SetCaptureSharedMemory(true);
        if (desk_ && pattern) {
            XDestroyWindow(desk_->display(), pattern);
            XSync(desk_->display(), False);
        }
    }

    static constexpr int kX = 200, kY = 150, kW = 160, kH = 120;
    static inline XTestDesk* desk_ = nullptr;
    static inline std::string skip_;
    Window pattern = 0;
};

TEST_F(ScreenCaptureTest, DesktopShowsThePatternWithAndWithoutSharedMemory)
{
    ASSERT_TRUE(CaptureDisplayAvailable());
    for (bool shm : {true, false}) {
        SCOPED_TRACE(shm ? "XShm" : "XGetImage");
        SetCaptureSharedMemory(shm);
        const Picture p = Take(CaptureDesktopBmp(FALSE, 0));
        ASSERT_EQ(p.w, 1280);
        ASSERT_EQ(p.h, 1024);
        EXPECT_EQ(PatternMisses(p, 0, 0, kX, kY, kW, kH, 1), 0);
    }
}

TEST_F(ScreenCaptureTest, RectanglesAreClippedToTheScreen)
{
    const struct {
        RECT rect;
        int w, h;
    } cases[] = {
        {{kX + 10, kY + 20, kX + 60, kY + 50}, 50, 30},
        {{1200, 1000, 1400, 1100}, 80, 24},
        {{-30, -40, 20, 10}, 20, 10},
        {{1300, 0, 1400, 10}, 0, 0},
        {{50, 50, 50, 80}, 0, 0},
    };
    for (const auto& c : cases) {
        const Picture p = Take(CreateBmp(c.rect, FALSE));
        EXPECT_EQ(p.w, c.w);
        EXPECT_EQ(p.h, c.h);
        if (p.w) {
            EXPECT_EQ(PatternMisses(p, std::max<int>(0, c.rect.left), std::max<int>(0, c.rect.top), kX, kY, kW, kH, 1), 0);
        }
    }
    const Picture window = Take(CreateBmp(static_cast<CAPTUREWND>(pattern), FALSE));
    EXPECT_EQ(window.w, kW);
    EXPECT_EQ(window.h, kH);
    EXPECT_EQ(PatternMisses(window, kX, kY, kX, kY, kW, kH, 1), 0);
}

// A recording grabs into the picture it made a frame of last: one of the area's size is written
// in place (the new pixels, the same picture), any other is let go for a new one.
TEST_F(ScreenCaptureTest, GrabsWriteIntoAPictureOfTheirSize)
{
    for (bool shm : {true, false}) {
        SCOPED_TRACE(shm ? "XShm" : "XGetImage");
        SetCaptureSharedMemory(shm);
        desk_->SetPattern(pattern, kW, kH, 1);
        const RECT area{kX, kY, kX + kW, kY + kH};
        HBITMAP first = CreateBmp(area, FALSE);
        ASSERT_NE(first, nullptr);
        desk_->SetPattern(pattern, kW, kH, 2);
        HBITMAP again = CreateBmp(static_cast<CAPTUREWND>(pattern), FALSE, first);
        EXPECT_EQ(again, first);
        HBITMAP other = CreateBmp(RECT{kX, kY, kX + 10, kY + 10}, FALSE, nullptr);
        HBITMAP grown = CreateBmp(area, FALSE, other);
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(PatternMisses(Take(again), kX, kY, kX, kY, kW, kH, 2), 0);
        const Picture p = Take(grown);
        EXPECT_EQ(p.w, kW);
        EXPECT_EQ(p.h, kH);
        EXPECT_EQ(PatternMisses(p, kX, kY, kX, kY, kW, kH, 2), 0);
        // Nothing to take: the picture handed in goes too (the leak check sees it otherwise).
        EXPECT_EQ(CreateBmp(RECT{1300, 0, 1400, 10}, FALSE, CreateBmp(area, FALSE)), nullptr);
    }
}

TEST_F(ScreenCaptureTest, ClickedWindowIsTakenEscAndRightButtonGiveNothing)
{
    {
        XTestDesk::User user([](Display* d) { XTestDesk::Click(d, kX + 30, kY + 30); });
        const Picture p = Take(CaptureWindowBmp(0));
        ASSERT_EQ(p.w, kW);
        ASSERT_EQ(p.h, kH);
        EXPECT_EQ(PatternMisses(p, kX, kY, kX, kY, kW, kH, 1), 0);
    }
    {
        XTestDesk::User user([](Display* d) { XTestDesk::Key(d, XK_Escape); });
        EXPECT_EQ(CaptureWindowBmp(0), nullptr);
    }
    {
        XTestDesk::User user([](Display* d) { XTestDesk::Click(d, kX + 30, kY + 30, 3); });
        EXPECT_EQ(RecordWindow(), 0u);
    }
    {
        XTestDesk::User user([](Display* d) { XTestDesk::Click(d, kX + 5, kY + 5); });
        EXPECT_EQ(RecordWindow(), static_cast<CAPTUREWND>(pattern));
    }
    EXPECT_TRUE(IsCaptureWindow(static_cast<CAPTUREWND>(pattern)));
    XDestroyWindow(desk_->display(), pattern);
    XSync(desk_->display(), False);
    EXPECT_FALSE(IsCaptureWindow(static_cast<CAPTUREWND>(pattern)));
    EXPECT_EQ(CreateBmp(static_cast<CAPTUREWND>(pattern), FALSE), nullptr);
    pattern = 0;
}

TEST_F(ScreenCaptureTest, DraggedRegionIsTakenWithoutItsRubberBand)
{
    {
        XTestDesk::User user([](Display* d) { XTestDesk::Drag(d, 300, 250, 100, 100); });
        const Picture p = Take(CaptureRegionBmp(FALSE, 0));
        ASSERT_EQ(p.w, 200);
        ASSERT_EQ(p.h, 150);
        EXPECT_EQ(PatternMisses(p, 100, 100, kX, kY, kW, kH, 1), 0);
    }
    {
        XTestDesk::User user([](Display* d) {
            XTestDesk::Move(d, 100, 100);
            XTestDesk::Button(d, 1, true);
            XTestDesk::Move(d, 200, 200);
            XTestDesk::Key(d, XK_Escape);
            XTestDesk::Button(d, 1, false);
        });
        RECT r{1, 2, 3, 4};
        EXPECT_FALSE(PickRecordRegion(&r));
        EXPECT_EQ(r.right - r.left, 0);
    }
    // Nothing of the band is left on the screen.
    EXPECT_EQ(PatternMisses(Take(CaptureDesktopBmp(FALSE, 0)), 0, 0, kX, kY, kW, kH, 1), 0);
}

TEST_F(ScreenCaptureTest, CursorFlagDrawsThePointer)
{
    XTestDesk::Move(desk_->display(), 600, 500);
    XSync(desk_->display(), False);
    const RECT around{560, 460, 640, 540};
    const Picture plain = Take(CreateBmp(around, FALSE));
    const Picture withCursor = Take(CreateBmp(around, TRUE));
    ASSERT_EQ(plain.pixels.size(), withCursor.pixels.size());
    EXPECT_NE(plain.pixels, withCursor.pixels);
}

TEST_F(ScreenCaptureTest, ChangeHookReportsAPaintedWindow)
{
    SetDynHook();
    CEvent* changed = GetDynEvent();
    ASSERT_NE(changed, nullptr);
    changed->Lock(200);  // whatever came before the hook
    // The window is painted again until a change is reported (at most 30 s): a loaded server may
    // take the first paint before it holds the hook's watch.
    bool reported = false;
    for (int i = 0; i < 60 && !reported; ++i) {
        desk_->SetPattern(pattern, kW, kH, 2 + i % 2);
        reported = changed->Lock(500);
    }
    EXPECT_TRUE(reported);
    ReleaseDynHook();
    EXPECT_EQ(GetDynEvent(), nullptr);
}

TEST_F(ScreenCaptureTest, F9IsHeldOnlyWhileTheHookIsSet)
{
    ASSERT_TRUE(desk_->F9Free());
    ASSERT_TRUE(SetRecordKeyboardHook(nullptr));
    EXPECT_FALSE(desk_->F9Free());
    ReleaseRecordKeyboardHook();
    EXPECT_TRUE(desk_->F9Free());

    // Another program holding F9 already: the hook says so and holds nothing.
    Display* other = XOpenDisplay(nullptr);
    const KeyCode f9 = XKeysymToKeycode(other, XK_F9);
    XGrabKey(other, f9, 0, DefaultRootWindow(other), True, GrabModeAsync, GrabModeAsync);
    XSync(other, False);
    EXPECT_FALSE(SetRecordKeyboardHook(nullptr));
    XCloseDisplay(other);
    EXPECT_TRUE(desk_->F9Free());
}

// On the toolkit's own display: a window the program hides is gone from the picture, and work
// the program has queued (a command posted by a key pressed meanwhile) waits until the capture
// is done instead of running inside it. Run by ScreenCaptureOnXvfb; skipped elsewhere.
TEST(ScreenCaptureOnXcb, AHiddenWindowIsLeftOutAndQueuedWorkWaitsForTheCapture)
{
    EnsureQtApplication();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the toolkit on an X server: run by ScreenCaptureOnXvfb";
    constexpr DWORD kMagenta = 0xFF00FF;
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 255));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.show();
    auto centre = [] { return Take(CreateBmp(RECT{240, 190, 260, 210}, FALSE)).At(10, 10) & 0xFFFFFF; };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (centre() != kMagenta && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(centre(), kMagenta) << "the window never showed";

    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    window.hide();
    EXPECT_NE(centre(), kMagenta) << "the hidden window is in the picture";
    EXPECT_FALSE(ran) << "queued work ran inside the capture";
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST(ScreenCaptureOnXvfb, AHiddenWindowIsLeftOutAndQueuedWorkWaitsForTheCapture)
{
    CTestFolder folder;
    std::string skip;
    const int code = child_process::RerunOnXvfb(600, "ScreenCaptureOnXcb.*", "VEXALOOM_UNUSED_SHOT", folder.File("unused.png"),
                                                folder.File("out.txt"), folder.File("err.txt"), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    std::ifstream out(folder.File("out.txt"));
    const std::string text((std::istreambuf_iterator<char>(out)), {});
    EXPECT_EQ(code, 0) << text;
    EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
}

}  // namespace
