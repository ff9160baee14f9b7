#include "platform/CmdUI.h"
#include "platform/ControlBar.h"
#include "platform/ControlWidgets.h"
#include "platform/Edit.h"
#include "platform/Menu.h"
#include "platform/ProgressCtrl.h"
#include "platform/SplitterWnd.h"
#include "platform/StatusBar.h"
#include "platform/TestFolder.h"
#include "platform/ToolBar.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include "platform/WndImpl.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QSplitter>
#include <QToolBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_commands;

class PartsFrame : public CFrameWnd {
public:
    BOOL enable101 = FALSE;
    int closes = 0;
    bool refuseClose = false;
protected:
    afx_msg void OnClose()
    {
        ++closes;
        if (!refuseClose) CFrameWnd::OnClose();
    }
    afx_msg void On101() { g_commands.push_back("101"); }
    afx_msg void On102() { g_commands.push_back("102"); }
    afx_msg void OnUpdate101(CCmdUI* ui) { ui->Enable(enable101); }
    afx_msg void OnUpdate102(CCmdUI* ui) { ui->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PartsFrame, CFrameWnd)
    ON_WM_CLOSE()
    ON_COMMAND(101, On101)
    ON_COMMAND(102, On102)
    ON_UPDATE_COMMAND_UI(101, OnUpdate101)
    ON_UPDATE_COMMAND_UI(102, OnUpdate102)
END_MESSAGE_MAP()

class PaneView : public CView {
    DECLARE_DYNCREATE(PaneView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PaneView, CView)

struct FramePartsTest : ::testing::Test {
    CTestFolder folder;
    CWinApp app{"VLM"};
    PartsFrame* frame = nullptr;
    void SetUp() override
    {
        GetAppProfile().SetPath(folder.File("VLM.ini"));
        g_commands.clear();
        frame = MakeFrame();
    }
    void TearDown() override
    {
        if (frame) frame->DestroyWindow();
        PumpWaitingMessages();
        ResetRecordedKeys();
        // The frame is the application's main window: its going posts WM_QUIT, which a message
        // loop re-posts rather than lose. Left in the queue it would end the next test's first
        // modal run at once.
        ResetMessageQueue();
    }
    PartsFrame* MakeFrame()
    {
        auto* f = new PartsFrame;
        EXPECT_TRUE(f->Create(nullptr, "Parts", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 600}));
        f->EnableDocking(CBRS_ALIGN_ANY);
        app.m_pMainWnd = f;
        return f;
    }
    void Show(CWnd* w)
    {
        w->ShowWindow(SW_SHOW);
        PumpUntil([] { return false; }, 30);
    }
};

// The main window's close button, as the window manager reports it, is the frame's WM_CLOSE: a
// frame that refuses (its user cancelled the question about unsaved work) stays on the screen,
// and one that accepts is destroyed and ends the message loop. Qt alone would only hide it.
TEST_F(FramePartsTest, TheWindowManagersCloseIsTheFramesClose)
{
    Show(frame);
    QWidget* outer = frame->Impl()->outer;
    ASSERT_NE(outer, nullptr);
    frame->refuseClose = true;
    QCloseEvent refused;
    QApplication::sendEvent(outer, &refused);
    EXPECT_EQ(frame->closes, 1);
    EXPECT_TRUE(frame->GetSafeHwnd());
    EXPECT_TRUE(outer->isVisible());

    frame->refuseClose = false;
    QCloseEvent accepted;
    QApplication::sendEvent(outer, &accepted);
    EXPECT_EQ(app.m_pMainWnd, nullptr) << "the frame was not destroyed";
    if (!app.m_pMainWnd) frame = nullptr;  // it deleted itself
    MSG msg;
    bool quit = false;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) quit = quit || msg.message == WM_QUIT;
    EXPECT_TRUE(quit) << "the message loop was not told to end";
}

TEST_F(FramePartsTest, StatusBarPanesTextAndProgressInAPane)
{
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT indicators[] = {ID_SEPARATOR, 0xE701, 0xE702};
    ASSERT_TRUE(bar.SetIndicators(indicators, 3));
    EXPECT_EQ(bar.GetPaneText(0), "Ready");
    EXPECT_EQ(bar.GetPaneText(1), "CAP");
    bar.SetWindowText("Position:(3,4)");
    EXPECT_EQ(bar.GetPaneText(0), "Position:(3,4)");
    EXPECT_EQ(bar.GetWindowText(), "Position:(3,4)");
    EXPECT_EQ(bar.CommandToIndex(0xE702), 2);

    // The caps indicator shows while Caps Lock is on.
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    Show(frame);
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(bar.GetPaneStyle(1) & SBPS_DISABLED);
    RecordKeyTransition(VK_CAPITAL, true);
    RecordKeyTransition(VK_CAPITAL, false);
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(bar.GetPaneStyle(1) & SBPS_DISABLED);
    RecordKeyTransition(VK_CAPITAL, true);
    RecordKeyTransition(VK_CAPITAL, false);

    CRect rc;
    bar.GetClientRect(&rc);
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD, CRect(rc.Width() / 2, 0, rc.Width(), rc.Height()), &bar, 1));
    progress.SetRange32(0, 100);
    progress.SetPos(40);
    EXPECT_EQ(progress.GetPos(), 40);
    EXPECT_EQ(progress.GetParent(), &bar);
}

// A message longer than the window (a file's whole path, say) is cut at the window's edge: the
// status line never widens the window it sits in.
TEST_F(FramePartsTest, ALongStatusTextLeavesTheWindowItsWidth)
{
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT indicators[] = {ID_SEPARATOR, 0xE701, 0xE702};
    ASSERT_TRUE(bar.SetIndicators(indicators, 3));
    Show(frame);
    frame->RecalcLayout();
    PumpUntil([] { return false; }, 30);
    CRect before;
    frame->GetWindowRect(&before);
    bar.SetPaneText(0, "The sound file /" + std::string(600, 'x') + "/voice.wav was not found.");
    frame->RecalcLayout();
    PumpUntil([] { return false; }, 30);
    CRect after;
    frame->GetWindowRect(&after);
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_EQ(bar.GetPaneText(0).size(), 600u + 41u);
}

TEST_F(FramePartsTest, ToolBarButtonsSendCommandsAndFollowUpdateHandlers)
{
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(frame));
    const UINT buttons[] = {101, ID_SEPARATOR, 102, 103};
    ASSERT_TRUE(bar.SetButtons(buttons, 4));
    EXPECT_EQ(bar.CommandToIndex(102), 2);
    EXPECT_EQ(bar.GetButtonStyle(1), TBBS_SEPARATOR);
    Show(frame);
    app.OnIdle(0);
    EXPECT_TRUE(bar.GetButtonStyle(0) & TBBS_DISABLED);   // the handler says no
    EXPECT_TRUE(bar.GetButtonStyle(2) & TBBS_CHECKED);    // the handler checks it
    EXPECT_TRUE(bar.GetButtonStyle(3) & TBBS_DISABLED);   // nobody handles 103
    frame->enable101 = TRUE;
    app.OnIdle(0);
    EXPECT_FALSE(bar.GetButtonStyle(0) & TBBS_DISABLED);
    auto* qbar = ControlWidget<QToolBar>(&bar);
    ASSERT_NE(qbar, nullptr);
    qbar->actions().at(2)->trigger();
    qbar->actions().at(0)->trigger();
    PumpWaitingMessages();
    EXPECT_EQ(g_commands, (std::vector<std::string>{"102", "101"}));
    // A check group keeps one button checked.
    bar.SetButtonStyle(2, TBBS_CHECKGROUP | TBBS_CHECKED);
    bar.SetButtonStyle(3, TBBS_CHECKGROUP);
    bar.SetButtonStyle(3, TBBS_CHECKGROUP | TBBS_CHECKED);
    EXPECT_FALSE(bar.GetButtonStyle(2) & TBBS_CHECKED);
}

// A plain child bar with TBSTYLE_WRAPABLE lays its buttons out in rows as wide as the bar: all
// eighteen 26-pixel buttons of a 236 x 52 bar are inside it, nine a row, and each sends its
// command.
TEST_F(FramePartsTest, AWrapableBarPutsEveryButtonInRowsWithinItsWidth)
{
    CWnd page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "Page", WS_POPUP, 0, 0, 300, 300, nullptr, 0));
    struct Owner : CWnd {
        std::vector<UINT> commands;
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            commands.push_back(LOWORD(wParam));
            return CWnd::OnCommand(wParam, lParam);
        }
    } owner;
    ASSERT_TRUE(owner.CreateEx(0, "AfxWnd", "Owner", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(&page, TBSTYLE_FLAT, 0x50000B64, RECT{}, 1004));
    EXPECT_TRUE(bar.IsWrapping());
    bar.SetOwner(&owner);
    bar.MoveWindow(CRect(0, 0, 236, 52), TRUE);
    bar.SetSizes(SIZE{26, 26}, SIZE{18, 18});
    std::vector<UINT> ids;
    for (UINT id = 3000; id < 3018; ++id) ids.push_back(id);
    bar.SetButtons(ids.data(), 18);
    page.ShowWindow(SW_SHOW);
    for (int i = 0; i < 18; ++i) {
        CRect r;
        bar.GetItemRect(i, &r);
        EXPECT_EQ(r, CRect((i % 9) * 26, (i / 9) * 26, (i % 9) * 26 + 26, (i / 9) * 26 + 26)) << i;
    }
    // A narrower bar makes more rows.
    bar.MoveWindow(CRect(0, 0, 130, 104), TRUE);
    CRect last;
    bar.GetItemRect(17, &last);
    EXPECT_EQ(last.TopLeft(), CPoint(2 * 26, 3 * 26));
    bar.ClickButton(17);
    PumpWaitingMessages();
    EXPECT_EQ(owner.commands, (std::vector<UINT>{3017}));

    // A bar docked in a frame keeps one row.
    CToolBar docked;
    ASSERT_TRUE(docked.CreateEx(frame, TBSTYLE_FLAT | TBSTYLE_WRAPABLE));
    EXPECT_FALSE(docked.IsWrapping());
    page.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(FramePartsTest, DockingBarLayoutComesBackFromTheProfile)
{
    struct Case { UINT side; bool visible; };
    for (Case c : {Case{AFX_IDW_DOCKBAR_RIGHT, true}, Case{AFX_IDW_DOCKBAR_BOTTOM, false}}) {
        {
            CControlBar bar;
            ASSERT_TRUE(bar.CreateDockingBar("Tool", frame, 2448, WS_CHILD | WS_VISIBLE | CBRS_LEFT));
            frame->DockControlBar(&bar, c.side);
            Show(frame);
            bar.SetBarSize(CSize(230, 170));
            frame->ShowControlBar(&bar, c.visible, FALSE);
            PumpUntil([] { return false; }, 30);
            frame->SaveBarState("VLM");
            frame->DestroyWindow();
            frame = nullptr;
        }
        EXPECT_EQ(static_cast<UINT>(app.GetProfileInt("VLM-Bar2448", "DockBar", 0)), c.side);
        EXPECT_EQ(app.GetProfileInt("VLM-Main", "Bars", 0), 1u);
        // A restart: a new frame and bar, docked left by the program, then the saved layout.
        frame = MakeFrame();
        CControlBar bar;
        ASSERT_TRUE(bar.CreateDockingBar("Tool", frame, 2448, WS_CHILD | WS_VISIBLE | CBRS_LEFT));
        frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
        Show(frame);
        frame->LoadBarState("VLM");
        PumpUntil([] { return false; }, 30);
        EXPECT_EQ(bar.GetDockBarId(), c.side);
        EXPECT_EQ(bar.IsWindowVisible() != FALSE, c.visible);
        if (c.visible) {
            const CSize size = bar.GetBarSize();
            EXPECT_NEAR(c.side == AFX_IDW_DOCKBAR_RIGHT ? size.cx : size.cy, c.side == AFX_IDW_DOCKBAR_RIGHT ? 230 : 170, 12);
        }
        frame->DestroyWindow();
        frame = MakeFrame();
    }
}

TEST_F(FramePartsTest, SplitterPaneSizesAndHiddenRowComeBackFromTheProfile)
{
    CCreateContext context;
    auto make = [&](CSplitterWnd& splitter) {
        ASSERT_TRUE(splitter.CreateStatic(frame, 2, 1));
        ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(PaneView), CSize(100, 100), &context));
        ASSERT_TRUE(splitter.CreateView(1, 0, RUNTIME_CLASS(PaneView), CSize(100, 100), &context));
        frame->RecalcLayout(); // the splitter is the frame's pane: it fills the client area
    };
    {
        CSplitterWnd splitter;
        make(splitter);
        splitter.SetRowInfo(0, 320, 10);
        splitter.SetRowInfo(1, 170, 10);
        splitter.RecalcLayout();
        Show(frame);
        int row0 = 0, row1 = 0, minimum = 0;
        splitter.GetRowInfo(0, row0, minimum);
        splitter.GetRowInfo(1, row1, minimum);
        EXPECT_GT(row0, row1);
        app.WriteProfileString("SplitterWnd6", "Panes_0", "-1 " + std::to_string(row0) + " -1 " + std::to_string(row1));
        splitter.HideRow(1);
        splitter.GetRowInfo(1, row1, minimum);
        EXPECT_EQ(row1, 0);
        EXPECT_FALSE(splitter.GetPane(1, 0)->IsWindowVisible());
        app.WriteProfileInt("SplitterWnd6", "m_nHiddenRow", 1);
        splitter.DestroyWindow();
    }
    CSplitterWnd restored;
    make(restored);
    int size0 = 0, size1 = 0;
    std::sscanf(app.GetProfileString("SplitterWnd6", "Panes_0").c_str(), "%*d %d %*d %d", &size0, &size1);
    restored.SetRowInfo(0, size0, 10);
    restored.SetRowInfo(1, size1, 10);
    restored.RecalcLayout();
    PumpUntil([] { return false; }, 30);
    int current = 0, minimum = 0;
    restored.GetRowInfo(0, current, minimum);
    EXPECT_NEAR(current, size0, 2) << size0 << " " << size1;
    if (app.GetProfileInt("SplitterWnd6", "m_nHiddenRow", -1) == 1) restored.HideRow(1);
    EXPECT_TRUE(restored.IsRowHidden(1));
    restored.ShowRow(1);
    restored.GetRowInfo(1, current, minimum);
    EXPECT_NEAR(current, size1, 2);
    EXPECT_EQ(restored.GetPane(0, 0)->GetParent(), &restored);
}

// At start-up a splitter inside another window is laid out while the program's window is still
// hidden, first small and then at its size: its columns come up with the sizes they were
// given, not scaled from the small layout.
TEST_F(FramePartsTest, SplitterLaidOutWhileHiddenShowsItsColumnSizes)
{
    CCreateContext context;
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(frame, 1, 2, WS_CHILD | WS_VISIBLE, 0x1234));
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(PaneView), CSize(100, 100), &context));
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(PaneView), CSize(100, 100), &context));
    splitter.SetColumnInfo(0, 420, 10);
    splitter.SetColumnInfo(1, 560, 10);
    splitter.MoveWindow(0, 0, 100, 100);
    splitter.MoveWindow(0, 0, 760, 300);
    Show(frame);
    int column0 = 0, column1 = 0, minimum = 0;
    splitter.GetColumnInfo(0, column0, minimum);
    splitter.GetColumnInfo(1, column1, minimum);
    EXPECT_EQ(column0, 420);
    EXPECT_GT(column1, 300);
}

// The user drags the bar between the rows up: the first row keeps its new size through the next
// layouts (the frame resized, the second row hidden and shown again).
TEST_F(FramePartsTest, ADraggedSplitterBarGivesThePanesTheirNewSize)
{
    CCreateContext context;
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(frame, 2, 1));
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(PaneView), CSize(100, 100), &context));
    ASSERT_TRUE(splitter.CreateView(1, 0, RUNTIME_CLASS(PaneView), CSize(100, 100), &context));
    splitter.SetRowInfo(0, 300, 10);
    splitter.SetRowInfo(1, 100, 10);
    frame->RecalcLayout();
    Show(frame);
    int row0 = 0, minimum = 0;
    splitter.GetRowInfo(0, row0, minimum);
    ASSERT_EQ(row0, 300);

    auto* rows = splitter.Impl()->client->findChild<QSplitter*>(QStringLiteral("rows"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(rows, nullptr);
    QSplitterHandle* bar = rows->handle(1);
    ASSERT_NE(bar, nullptr);
    const QPointF grip(bar->width() / 2.0, bar->height() / 2.0);
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, bar->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, grip - QPointF(0, 40), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, grip - QPointF(0, 80), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grip - QPointF(0, 80), Qt::LeftButton, Qt::NoButton);
    int dragged = 0;
    splitter.GetRowInfo(0, dragged, minimum);
    ASSERT_LT(dragged, 300);
    ASSERT_GT(dragged, 10);

    frame->MoveWindow(0, 0, 820, 640);
    frame->RecalcLayout();
    PumpUntil([] { return false; }, 30);
    splitter.GetRowInfo(0, row0, minimum);
    EXPECT_EQ(row0, dragged);
    splitter.HideRow(1);
    splitter.ShowRow(1);
    splitter.GetRowInfo(0, row0, minimum);
    EXPECT_EQ(row0, dragged);
}

} // namespace

// A key that a text field uses is the field's: Ctrl+A in a field selects its text and does not
// also run the frame's Select All, while Ctrl+S there and Ctrl+A elsewhere still reach the
// accelerators.
TEST_F(FramePartsTest, KeysATextFieldUsesAreNotTheFramesAccelerators)
{
    const struct {
        UINT message;
        WPARAM key;
        bool control, used;
    } keys[] = {{WM_KEYDOWN, 'A', true, true},        {WM_KEYDOWN, 'Z', true, true},    {WM_KEYDOWN, VK_DELETE, false, true},
                {WM_KEYDOWN, VK_LEFT, true, true},    {WM_KEYDOWN, '5', false, true},   {WM_KEYDOWN, 'S', true, false},
                {WM_KEYDOWN, VK_F1 + 4, false, false}, {WM_KEYDOWN, VK_ESCAPE, false, false}, {WM_SYSKEYDOWN, 'F', false, false}};
    for (const auto& k : keys) EXPECT_EQ(EditUsesKey(k.message, k.key, k.control), k.used) << k.key << " ctrl " << k.control;

    // The frame's Delete deletes objects and its F5 plays; a key message aimed at the field or
    // at another pane goes through the frame as the message loop hands it over.
    const ACCEL table[] = {{FVIRTKEY, VK_DELETE, 101}, {FVIRTKEY, VK_F1 + 4, 102}};
    frame->enable101 = TRUE;
    frame->m_hAccelTable = CreateAcceleratorTable(table, 2);
    CEdit field;
    ASSERT_TRUE(field.Create(WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 200, 34}, frame, 7));
    CWnd pane;
    ASSERT_TRUE(pane.Create(nullptr, "pane", WS_VISIBLE, RECT{10, 50, 200, 150}, frame, 8));
    const auto press = [&](CWnd& target, WPARAM key) {
        MSG msg{target.m_hWnd, WM_KEYDOWN, key, 1};
        if (!app.PreTranslateMessage(&msg)) DispatchMessage(&msg);
    };
    press(field, VK_DELETE);
    EXPECT_TRUE(g_commands.empty()) << "Delete in the field ran the frame's command";
    press(field, VK_F1 + 4);
    EXPECT_EQ(g_commands, std::vector<std::string>{"102"});
    press(pane, VK_DELETE);
    EXPECT_EQ(g_commands, (std::vector<std::string>{"102", "101"}));
    DestroyAcceleratorTable(frame->m_hAccelTable);
    frame->m_hAccelTable = nullptr;
}
