// The shell's parts on their own: the status bar and its progress control, idle thumbnail
// timing, the persistent splitter, the registry menus and the splash window.

#include "formfx/FormEffectRegistry.h"
#include "geometry/IdleRender.h"
#include "geometry/StatusText.h"
#include "geometry/StatusZoom.h"
#include "geometry/ViewTransform.h"
#include "imagefx/ImageEffectRegistry.h"
#include "paint/PainterFilterList.h"
#include "panels/PaneSplitterWnd.h"
#include "panels/SpliteView.h"
#include "platform/FrameWnd.h"
#include "platform/Menu.h"
#include "platform/ModalScript.h"
#include "platform/Profile.h"
#include "platform/ResourceScript.h"
#include "platform/TestFolder.h"
#include "platform/WinApp.h"
#include "shell/MainFrm.h"
#include "shell/MarqueeStatusBar.h"
#include "shell/SplashWnd.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct ShellPartsTest : ::testing::Test {
    CTestFolder folder;
    CWinApp app{"Vexaloom"};
    CFrameWnd* frame = nullptr;
    void SetUp() override
    {
        GetAppProfile().SetPath(folder.File("VLM.ini"));
        CModalScript::Reset();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Parts", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 600}));
        app.m_pMainWnd = frame;
    }
    void TearDown() override
    {
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        PumpWaitingMessages();
        ResetMessageQueue();
    }
    void Show()
    {
        frame->ShowWindow(SW_SHOW);
        PumpUntil([] { return false; }, 50);
    }
};

// ---- status bar -----------------------------------------------------------------------------

TEST(StatusBarTest, ZoomTextRoundsToWholePercent)
{
    const struct {
        float zoom;
        const char* text;
    } cases[] = {{0.5f, "Canvas Zoom ( 50% )"}, {0.126f, "Canvas Zoom ( 13% )"}, {0.124f, "Canvas Zoom ( 12% )"},
                 {1.0f, "Canvas Zoom ( 100% )"}, {4.0f, "Canvas Zoom ( 400% )"}};
    for (const auto& c : cases) EXPECT_EQ(FormatCanvasZoom(c.zoom), c.text) << c.zoom;
}

TEST(StatusBarTest, CallsBeforeTheBarIsLaidOutDoNothing)
{
    CStatusProgress& progress = GetStatusProgress();
    ASSERT_EQ(progress.GetSafeHwnd(), nullptr);
    progress.SetRange(50);
    progress.SetPos(10);
    ShowCanvasZoom();
    SetStatusText("early");
    EXPECT_EQ(progress.GetSafeHwnd(), nullptr);
}

TEST_F(ShellPartsTest, ProgressSitsOverTheRightHalfAndHidesAtZero)
{
    auto* bar = new CMarqueeStatusBar;
    ASSERT_TRUE(bar->CreateBar(frame));
    Show();
    ASSERT_TRUE(bar->HasProgress());
    CStatusProgress& progress = GetStatusProgress();
    ASSERT_NE(progress.GetSafeHwnd(), nullptr);
    EXPECT_EQ(progress.GetParent(), bar);
    EXPECT_FALSE(progress.IsWindowVisible());
    CRect barRect, progressRect;
    bar->GetClientRect(&barRect);
    progress.GetWindowRect(&progressRect);
    bar->ScreenToClient(&progressRect);
    EXPECT_EQ(progressRect.left, barRect.Width() / 2);
    EXPECT_EQ(progressRect.right, barRect.Width());

    progress.SetPos(1);
    EXPECT_TRUE(progress.IsWindowVisible());
    EXPECT_EQ(progress.GetPos(), 1);
    progress.SetPos(0);
    EXPECT_FALSE(progress.IsWindowVisible());
    progress.SetPos(-3);
    EXPECT_FALSE(progress.IsWindowVisible());

    // The zoom pane and the message pane.
    GetViewTransform().SetZoom(0.5f);
    ShowCanvasZoom();
    EXPECT_EQ(bar->GetPaneText(1), "Canvas Zoom ( 50% )");
    GetViewTransform().SetZoom(1.0f);
    SetStatusText("Export GIF");
    EXPECT_EQ(bar->GetPaneText(0), "Export GIF");
    EXPECT_EQ(bar->GetCount(), 6);
    frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
    delete bar;
    PumpWaitingMessages();
    EXPECT_EQ(GetStatusProgress().GetSafeHwnd(), nullptr);
}

// ---- idle thumbnails ------------------------------------------------------------------------

// A run starts at the first idle call more than 100 ms after the user's last input, however
// closely other idle calls (a timer's ticks) come meanwhile, and goes on at the calls that
// follow until nothing is left or the user acts.
TEST(IdleRenderTest, ARunStartsAPauseAfterTheUsersLastInputHoweverCloselyTicksComeMeanwhile)
{
    CIdleThumbnailRenderer renderer;
    int stale = 2, repainted = 0;
    auto renderOne = [&] { return stale > 0 ? (--stale, 1) : 0; };
    auto repaint = [&] { ++repainted; };
    const struct {
        std::uint32_t now;
        bool renders;
    } calls[] = {{1000, false}, {1050, false}, {1095, false}, {1101, true}, {1102, true}, {1103, false}, {1200, false}};
    for (const auto& c : calls) EXPECT_EQ(renderer.OnIdle(c.now, renderOne, repaint), c.renders) << c.now;
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(repainted, 2);

    // Input ends a run: the next call waits for a pause again, and says it held back.
    stale = 2;
    EXPECT_TRUE(renderer.OnIdle(1501, renderOne, repaint));
    renderer.OnUserInput();
    EXPECT_FALSE(renderer.OnIdle(1502, renderOne, repaint));
    EXPECT_TRUE(renderer.WasHeldBack());
    EXPECT_TRUE(renderer.OnIdle(1603, renderOne, repaint));
    EXPECT_FALSE(renderer.WasHeldBack());

    // Nothing stale: no repaint; switched off: nothing at all, and no stamp taken.
    EXPECT_FALSE(renderer.OnIdle(1800, [] { return 0; }, repaint));
    EXPECT_EQ(repainted, 4);
    SetIdleRendering(0);
    EXPECT_FALSE(renderer.OnIdle(5000, renderOne, repaint));
    SetIdleRendering(1);
    stale = 1;
    EXPECT_TRUE(renderer.OnIdle(5000, renderOne, repaint));
}

// ---- splitter -------------------------------------------------------------------------------

struct SplitterTest : ShellPartsTest {
    CPaneSplitterWnd* splitter = nullptr;
    void Make(int orientation = 0)
    {
        splitter = new CPaneSplitterWnd(0);
        ASSERT_TRUE(splitter->CreateSplitter(frame, RUNTIME_CLASS(CSpliteView), RUNTIME_CLASS(CSpliteView), nullptr,
                                             orientation));
        CRect rc;
        frame->GetClientRect(&rc);
        splitter->MoveWindow(rc);
        Show();
    }
    void TearDown() override
    {
        delete splitter;
        ShellPartsTest::TearDown();
    }
    int Height(int row)
    {
        int current = 0, minimum = 0;
        splitter->GetRowInfo(row, current, minimum);
        return current;
    }
};

TEST_F(SplitterTest, AMissingProfileGivesBothPanes150)
{
    Make();
    splitter->LoadState(TRUE);
    EXPECT_EQ(splitter->GetPaneSize(0), 150);
    EXPECT_EQ(splitter->GetPaneSize(1), 150);
    EXPECT_EQ(splitter->GetHiddenRow(), -1);
    PumpUntil([] { return false; }, 30);
    EXPECT_EQ(Height(0), 150);
}

TEST_F(SplitterTest, SavingWhileHiddenKeepsTheEarlierSizesAndTheNextLoadHidesAgain)
{
    GetAppProfile().WriteProfileString("SplitterWnd6", "Panes_0", "-1 200 -1 300");
    Make();
    splitter->LoadState(FALSE);
    PumpUntil([] { return false; }, 30);
    const int top = Height(0);
    const int bottom = Height(1);
    EXPECT_EQ(top, 200);
    splitter->ToggleHidden(1);
    EXPECT_TRUE(splitter->IsHidden(1));
    PumpUntil([] { return false; }, 30);
    splitter->SaveState();
    EXPECT_EQ(GetAppProfile().GetProfileString("SplitterWnd6", "Panes_0"),
              "-1 " + std::to_string(top) + " -1 " + std::to_string(bottom));
    EXPECT_EQ(GetAppProfile().GetProfileInt("SplitterWnd6", "m_nHiddenRow", 7), 1);
    EXPECT_EQ(GetAppProfile().GetProfileInt("SplitterWnd6", "m_nHiddenCol", 7), -1);

    delete splitter;
    splitter = nullptr;
    Make();
    splitter->LoadState(TRUE);
    EXPECT_TRUE(splitter->IsHidden(1));
    EXPECT_TRUE(splitter->IsRowHidden(1));
    EXPECT_EQ(splitter->GetPaneSize(0), top);
}

TEST_F(SplitterTest, TogglingTwiceRestoresAndAnotherPaneCannotHideWhileOneIs)
{
    GetAppProfile().WriteProfileString("SplitterWnd6", "Panes_0", "-1 220 -1 150");
    Make();
    splitter->LoadState(FALSE);
    PumpUntil([] { return false; }, 30);
    const int top = Height(0);
    splitter->ToggleHidden(1);
    EXPECT_TRUE(splitter->IsRowHidden(1));
    splitter->ToggleHidden(0); // another pane is hidden: nothing happens
    EXPECT_FALSE(splitter->IsRowHidden(0));
    EXPECT_EQ(splitter->GetHiddenRow(), 1);
    splitter->ToggleHidden(1);
    PumpUntil([] { return false; }, 30);
    EXPECT_EQ(splitter->GetHiddenRow(), -1);
    EXPECT_FALSE(splitter->IsRowHidden(1));
    EXPECT_EQ(Height(0), top);
}

TEST_F(SplitterTest, OnlyMinusOneZeroAndOneAreTakenAsHiddenPanes)
{
    for (int stored : {5, -7, 2}) {
        GetAppProfile().WriteProfileInt("SplitterWnd6", "m_nHiddenRow", stored);
        GetAppProfile().WriteProfileInt("SplitterWnd6", "m_nHiddenCol", stored);
        delete splitter;
        splitter = nullptr;
        Make();
        splitter->LoadState(TRUE);
        EXPECT_EQ(splitter->GetHiddenRow(), -1) << stored;
        EXPECT_FALSE(splitter->IsRowHidden(0));
        EXPECT_FALSE(splitter->IsRowHidden(1));
    }
    // Columns read their own key; a section of the owner's choosing.
    GetAppProfile().WriteProfileInt("SplitterWndTime", "m_nHiddenCol", 0);
    delete splitter;
    splitter = new CPaneSplitterWnd(3);
    splitter->SetSection("SplitterWndTime");
    ASSERT_TRUE(splitter->CreateSplitter(frame, RUNTIME_CLASS(CSpliteView), RUNTIME_CLASS(CSpliteView), nullptr, 1));
    splitter->LoadState(TRUE);
    EXPECT_TRUE(splitter->IsHidden(0));
    EXPECT_TRUE(splitter->IsColumnHidden(0));
    EXPECT_EQ(SanitizeHiddenPane(1), 1);
    EXPECT_EQ(SanitizeHiddenPane(0), 0);
    EXPECT_EQ(SanitizeHiddenPane(-1), -1);
}

// ---- registry menus -------------------------------------------------------------------------

void NoFilter() {}

TEST(RegistryMenuTest, EffectsTakeCommandsInTypeIdOrderAndFiltersInListOrder)
{
    // Ids above every real effect's, so that the three stand side by side. The registry as the
    // program made it comes back at the end: a later test finds its last real effect last.
    CFormEffectRegistry& forms = CFormEffectRegistry::Instance();
    struct RestoreForms {
        CEffectRegistry<CFormEffect>& registry;
        const CEffectRegistry<CFormEffect> saved;
        ~RestoreForms() { registry = saved; }
    } restoreForms{forms, forms};
    forms.Register(90005, "Form Five", nullptr, nullptr, 1);
    forms.Register(90002, "Form Two", nullptr, nullptr, 1);
    forms.Register(90009, "Form Nine", nullptr, nullptr, 3);
    // The program's own filters come back at the end: a later test runs them by their commands.
    CPainterFilterList& filters = GetPainterFilterList();
    struct Restore {
        CPainterFilterList& list;
        const CPainterFilterList saved;
        ~Restore() { list = saved; }
    } restore{filters, filters};
    filters.Clear();
    filters.Add(0, "Blur", &NoFilter);
    filters.Add(1, "Negative", &NoFilter);
    filters.Add(2, "Hidden Kind", &NoFilter);
    filters.Add(0, "Emboss", &NoFilter);

    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(141));
    FillRegistryMenus(bar);

    // Form effects: command 31000 + position in ascending type id.
    const auto list = forms.List();
    auto commandOf = [&](int id) {
        for (const auto& e : list)
            if (e.id == id) return e.commandId;
        return -1;
    };
    EXPECT_EQ(forms.GetFirstCommandId(), 31000);
    EXPECT_EQ(commandOf(90005), commandOf(90002) + 1);
    EXPECT_EQ(commandOf(90009), commandOf(90005) + 1);
    int below = 0;
    for (const auto& e : list) below += e.id < 90002 ? 1 : 0;
    EXPECT_EQ(commandOf(90002), 31000 + below);
    CMenu* effect = bar.GetSubMenu(4);
    ASSERT_NE(effect, nullptr);
    CMenu* twoD = effect->GetSubMenu(2);
    CMenu* special = effect->GetSubMenu(4);
    ASSERT_TRUE(twoD && special);
    std::vector<std::string> twoDNames;
    for (int i = 0; i < twoD->GetMenuItemCount(); ++i) {
        EXPECT_NE(twoD->GetMenuItemID(i), 32854u); // the placeholder is gone
        twoDNames.push_back(twoD->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
    }
    const auto two = std::find(twoDNames.begin(), twoDNames.end(), "Form Two");
    ASSERT_NE(two, twoDNames.end());
    ASSERT_NE(two + 1, twoDNames.end());
    EXPECT_EQ(*(two + 1), "Form Five");
    EXPECT_EQ(twoD->GetMenuState(static_cast<UINT>(commandOf(90002)), MF_BYCOMMAND) & MF_SEPARATOR, 0u);
    EXPECT_EQ(special->GetMenuString(static_cast<UINT>(commandOf(90009)), MF_BYCOMMAND), "Form Nine");
    // Image effects start at 32000 in "Image Effect".
    EXPECT_EQ(CImageEffectRegistry::Instance().GetFirstCommandId(), 32000);
    CMenu* image = effect->GetSubMenu(6);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetMenuItemCount(), CImageEffectRegistry::Instance().GetCount());
    if (image->GetMenuItemCount() > 0) {
        EXPECT_EQ(image->GetMenuItemID(0), 32000u);
    }

    // Painter filters: kind 0 in the menu, kind 1 in "Color", kind 2 nowhere but keeping 30002.
    CMenu* paint = bar.GetSubMenu(3);
    ASSERT_NE(paint, nullptr);
    CMenu* color = paint->GetSubMenu(0);
    ASSERT_NE(color, nullptr);
    ASSERT_EQ(color->GetMenuItemCount(), 1);
    EXPECT_EQ(color->GetMenuItemID(0), 30001u);
    ASSERT_EQ(paint->GetMenuItemCount(), 3);
    EXPECT_EQ(paint->GetMenuItemID(1), 30000u);
    EXPECT_EQ(paint->GetMenuItemID(2), 30003u);
    EXPECT_EQ(paint->GetMenuString(30003, MF_BYCOMMAND), "Emboss");
    EXPECT_EQ(paint->GetMenuState(30002, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_EQ(color->GetMenuState(30002, MF_BYCOMMAND), 0xFFFFFFFFu);
}

// ---- splash ---------------------------------------------------------------------------------

struct SplashTest : ShellPartsTest {
    void TearDown() override
    {
        if (CSplashWnd* splash = CSplashWnd::GetSplash()) splash->DestroyWindow();
        ShellPartsTest::TearDown();
    }
};

class KeyWindow : public CWnd {
public:
    int keys = 0;
protected:
    afx_msg void OnKeyDown(UINT, UINT, UINT) { ++keys; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(KeyWindow, CWnd)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// One pass of the application's loop: translation by the application first.
void PumpThroughApp(CWinApp& app)
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;
        if (!app.PreTranslateMessage(&msg)) DispatchMessage(&msg);
    }
}

class SplashApp : public CWinApp {
public:
    SplashApp() : CWinApp("Vexaloom") {}
    BOOL PreTranslateMessage(MSG* msg) override
    {
        return CSplashWnd::PreTranslateAppMessage(msg) || CWinApp::PreTranslateMessage(msg);
    }
};

TEST_F(SplashTest, AKeyPressClosesItAndReachesNoWindowAndLaterTextIsIgnored)
{
    // Without "Splash.GIF" the window comes up all the same, with the texts on a plain ground.
    ShowSplash(nullptr);
    CSplashWnd* splash = CSplashWnd::GetSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->HasPicture());
    EXPECT_TRUE(splash->IsWindowVisible());
    CRect rc;
    splash->GetClientRect(&rc);
    EXPECT_GT(rc.Width(), 0);
    SetSplashText("Initialize Editor Window");
    EXPECT_EQ(splash->GetDlgItemText(IDC_SPLASH_PROGRESS), "Initialize Editor Window");
    EXPECT_EQ(splash->GetDlgItemText(IDC_SPLASH_VERSION), "Ver 10.03");

    KeyWindow target;
    ASSERT_TRUE(target.CreateEx(0, "AfxWnd", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, frame, 10));
    target.PostMessage(WM_KEYDOWN, VK_SPACE, 1);
    target.PostMessage(WM_KEYDOWN, VK_SPACE, 1);
    // The test's own application object stands for the program's.
    SplashApp splashApp;
    splashApp.m_pMainWnd = frame;
    PumpThroughApp(splashApp);
    PumpWaitingMessages();
    EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
    EXPECT_EQ(target.keys, 1); // the first press went to the splash, the second to the window
    SetSplashText("Initialization Ok"); // nothing to show it on; no failure
    target.DestroyWindow();
}

// A widget that counts the presses that reach it.
class PressCounter : public QWidget {
public:
    int presses = 0;
protected:
    void keyPressEvent(QKeyEvent*) override { ++presses; }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Start-up runs no message loop, and the toolkit's own widgets (the menu bar) turn no press into
// a message: the first key or button press anywhere closes the splash as it arrives. A click
// aimed at another window goes on to it (the user's first click on a dialog that came up over
// the splash must not be lost); a key that no window of the user's has the keyboard for goes no
// further. The next press reaches its widget as usual.
TEST_F(SplashTest, APressAnywhereClosesItAndAClickAimedElsewhereGoesOn)
{
    PressCounter widget;
    widget.resize(100, 100);
    widget.show();
    const auto key = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &press);
    };
    // Each press in a place of its own: one event offered again to a parent is not a new press.
    int x = 0;
    const auto click = [&](Qt::MouseButton button) {
        return [&widget, &x, button] {
            const QPointF at(++x, 10);
            QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), button, button, Qt::NoModifier);
            QCoreApplication::sendEvent(&widget, &press);
        };
    };
    const struct {
        const char* what;
        std::function<void()> press;
        int through;  // presses of the first that reach the widget
    } cases[] = {{"key", key, 0}, {"left button", click(Qt::LeftButton), 1}, {"right button", click(Qt::RightButton), 1},
                 {"middle button", click(Qt::MiddleButton), 1}};
    for (const auto& c : cases) {
        widget.presses = 0;
        ShowSplash(nullptr);
        ASSERT_NE(CSplashWnd::GetSplash(), nullptr) << c.what;
        c.press();
        EXPECT_EQ(CSplashWnd::GetSplash(), nullptr) << c.what << " left the splash up";
        EXPECT_EQ(widget.presses, c.through) << c.what;
        c.press();
        EXPECT_EQ(widget.presses, c.through + 1) << c.what << " after the splash";
    }
    PumpWaitingMessages();
}

TEST_F(SplashTest, ItClosesByItselfAfterFiveSecondsAndShowsThePicture)
{
    // With the shipped picture the window takes its size.
    const std::string data = folder.File("Data");
    std::filesystem::create_directories(data);
    std::filesystem::copy_file(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Data/Splash.GIF", data + "/Splash.GIF");
    ShowSplash(nullptr);
    CSplashWnd* splash = CSplashWnd::GetSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->HasPicture());
    CRect rc;
    splash->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 480);
    EXPECT_EQ(rc.Height(), 300);
    PumpUntil([] { return false; }, 4000);
    EXPECT_NE(CSplashWnd::GetSplash(), nullptr);
    EXPECT_TRUE(PumpUntil([] { return CSplashWnd::GetSplash() == nullptr; }, 3000));
}

} // namespace
