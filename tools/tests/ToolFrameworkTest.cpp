/*
 * Drives the tool framework through real windows and checks what the user would see: the current
 * tool, button checks and pictures, menus, option pages and drag results. The fixture adds a
 * parent window and a palette to the scene and canvas of its base class, and a test creates the
 * palette when its own preparation is done. Most tests then act on the scene's tool manager or on
 * the palette and read the outcome from the other side. Modal menus and mouse input must be
 * scripted or posted before the call that consumes them, because that call does not return in
 * between.
 */
#include "tools/tests/ToolTestSupport.h"

#include "media/ImageFile.h"
#include "model/SceneObserver.h"
#include "panels/AttributePanel.h"
#include "panels/BmpBtn.h"
#include "panels/ToolDockBar.h"
#include "platform/Menu.h"
#include "platform/Profile.h"
#include "tools/SelectTool.h"
#include "tools/ToolGroup.h"
#include "tools/ToolGroups.h"
#include "tools/ToolOptionsPanel.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"
#include "tools/TrackHelpers.h"

#include <algorithm>
#include <filesystem>

namespace {

// Counts the change kinds the palette broadcasts.
class KindRecorder : public CSceneObserver {
public:
    // OnUpdate never looks at a change kind, so the count stands for current-tool broadcasts only
    // through this set.
    KindRecorder() { hints = {ChangeKind::CurrentTool}; }
    void OnUpdate() override { ++count; }
    int count = 0;
};

// The palette is left uncreated by SetUp so that a test can first prepare state, such as the
// stored profile value in the start-up test.
class ToolFrameworkTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        std::filesystem::create_directories(m_folder.Path() + "/Data");
        // Two different solid colours, so that comparing button pixels can tell the first
        // sub-tool's icon from the second's.
        SaveIcon("RECT", 0xFF0000FF);
        SaveIcon("ELIPSE", 0xFFFF0000);
        ASSERT_TRUE(m_parent.CreateEx(0, "AfxWnd", "parent", WS_OVERLAPPED, 0, 0, 400, 700, nullptr, 0));
    }
    void TearDown() override
    {
        // The palette goes before its parent, and both before the base class destroys the scene.
        // The handle checks cover tests that never create the palette or that destroy it
        // themselves.
        if (m_palette.GetSafeHwnd()) m_palette.DestroyWindow();
        if (m_parent.GetSafeHwnd()) m_parent.DestroyWindow();
        ToolTest::TearDown();
    }
    void SaveIcon(const std::string& name, DWORD colour)
    {
        std::vector<DWORD> pixels(16 * 16, colour);
        CImageFile file;
        ASSERT_TRUE(file.Save(GetToolIconPath(name), 0, 0, 16, 16, pixels.data()));
    }
    void CreatePalette() { ASSERT_TRUE(m_palette.Create(&m_parent)); }
    CToolManager& Manager() { return GetScene().GetToolManager(); }
    // Copies the button's picture as 32-bit pixels, four bytes each: a 16 by 16 icon gives 256
    // entries from 1024 bytes. A button without a bitmap gives an empty vector, which callers must
    // rule out before trusting a comparison.
    static std::vector<DWORD> Bits(CBmpBtn* button)
    {
        BITMAP info{};
        if (!button->m_bitmap.GetSafeHandle() || !button->m_bitmap.GetBitmap(&info)) return {};
        std::vector<DWORD> bits(static_cast<std::size_t>(info.bmWidth * info.bmHeight));
        button->m_bitmap.GetBitmapBits(static_cast<DWORD>(bits.size() * 4), bits.data());
        return bits;
    }

    CWnd m_parent;
    CToolPaletteDlg m_palette;
};

} // namespace

TEST_F(ToolFrameworkTest, SubToolSelectionSwitchesOnceAndGroupForwardsPenPressesAsClicks)
{
    // Both tools write to one log, so it also shows the order of calls between them.
    std::vector<std::string> log;
    CToolGroup group(700, "GROUP");
    group.AddSubTool(std::make_unique<RecordingTool>(700, "A", &log));
    group.AddSubTool(std::make_unique<RecordingTool>(701, "B", &log));
    // The group already stands on its first sub-tool, so selecting it must neither deactivate nor
    // activate anything.
    group.SelectSubTool(0);
    EXPECT_TRUE(log.empty());
    group.SelectSubTool(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A deactivate", "B activate"}));
    log.clear();
    group.SelectSubTool(1);
    EXPECT_TRUE(log.empty());

    CPoint p(12, 34);
    group.OnPenDown(MK_LBUTTON, &p, 0.75f);
    // RecordingTool overrides only the button-down handler, so this entry proves that the pen
    // press arrived as a click. The 1 is MK_LBUTTON; the pressure of 0.75 has no place in it.
    EXPECT_EQ(log, (std::vector<std::string>{"B down 1 12,34"}));

    // A tool without its own cursor shows the arrow.
    CTool plain(5);
    ::SetCursor(nullptr);
    // The cursor was cleared just before, so the arrow found afterwards can only come from this
    // call.
    EXPECT_EQ(plain.OnSetCursor(&m_canvas, &p), 1);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(ToolFrameworkTest, SubToolMenuChecksTheCurrentOneAndSendsItsCommand)
{
    CreatePalette();
    CToolGroup* group = dynamic_cast<CToolGroup*>(Manager().GetToolAt(0));
    ASSERT_NE(group, nullptr);
    group->SelectSubTool(2);
    CMenu menu;
    group->BuildSubToolMenu(menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        // Command ids are 40000 plus the position in the group, which is how 40001 below comes to
        // mean sub-tool 1.
        EXPECT_EQ(menu.GetMenuItemID(i), 40000u + static_cast<UINT>(i));
        EXPECT_EQ((menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0, i == 2) << i;
    }
    EXPECT_EQ(menu.GetMenuString(1, MF_BYPOSITION), "Elipse Object");
    menu.DestroyMenu();

    // Choosing the second entry reaches the palette as 40001 and makes "ELIPSE" current.
    Manager().SelectTool(0);
    CModalScript::Push(ModalKind::PopupMenu, 40001);
    EXPECT_EQ(group->ShowSubToolMenu(), 1);
    // The menu's command has to be dispatched from the queue before the new sub-tool can be
    // checked.
    PumpWaitingMessages();
    EXPECT_EQ(group->GetCurrentSubTool(), 1);
}

TEST_F(ToolFrameworkTest, GroupButtonShowsTheCurrentSubToolsIconAndHint)
{
    CreatePalette();
    CToolGroup* group = dynamic_cast<CToolGroup*>(Manager().GetToolAt(0));
    CBmpBtn* button = m_palette.GetToolButton(373);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->m_cornerMark, 1);
    const std::vector<DWORD> rect = Bits(button);
    group->SelectSubTool(1);
    EXPECT_EQ(button->GetWindowText(), "Create or edit elipse object,Prees Shift key to create circle");
    const std::vector<DWORD> ellipse = Bits(button);
    // An empty picture would also differ from the first icon, so the inequality below means
    // something only after this check.
    ASSERT_FALSE(ellipse.empty());
    EXPECT_NE(rect, ellipse);
    group->SelectSubTool(0);
    EXPECT_EQ(Bits(button), rect);
    // A plain tool's tooltip is its template text.
    EXPECT_EQ(m_palette.GetToolButton(310)->GetWindowText(), "Paint pixels");
    EXPECT_EQ(m_palette.GetToolButton(310)->m_cornerMark, 0);
}

TEST_F(ToolFrameworkTest, EncodedIndicesAndFindTool)
{
    CreatePalette();
    const struct {
        int id;
        // A plain tool's code is its index. A sub-tool's code is (group index + 1) * 1000 +
        // sub-index: 6002 is group 5, sub-tool 2, and 1001 is group 0, sub-tool 1. Adding one
        // keeps the first group's codes apart from plain indices, and -1 means the id is unknown.
        int code;
    } cases[] = {{373, 1000}, {380, 1001}, {298, 9}, {300, 6002}, {1163, 14}, {kFreeDrawSelectionToolId, 13002}, {4242, -1}};
    for (const auto& c : cases) EXPECT_EQ(Manager().IndexOfTool(c.id), c.code) << c.id;
    ASSERT_EQ(Manager().GetToolCount(), 24);
    EXPECT_EQ(Manager().FindTool(1163), Manager().GetToolAt(14));
    EXPECT_EQ(Manager().FindTool(300), Manager().GetToolAt(5)->GetSubTool(2));
    EXPECT_EQ(Manager().FindTool(4242), nullptr);
    // Selecting a sub-tool's code makes its group current with it.
    Manager().SelectTool(1001);
    EXPECT_EQ(Manager().GetCurrentIndex(), 0);
    EXPECT_EQ(dynamic_cast<CToolGroup*>(Manager().GetToolAt(0))->GetCurrentSubTool(), 1);
    // The current index names only the group; the resolved tool is the sub-tool inside it.
    EXPECT_EQ(GetCurrentToolResolved()->GetId(), 380);
}

TEST_F(ToolFrameworkTest, ClickingTheCurrentToolKeepsItAndBroadcastsAgain)
{
    CreatePalette();
    KindRecorder recorder;
    // Attached after the palette is created, so that selections made during start-up are not
    // counted.
    recorder.Attach(&GetScene());
    CBmpBtn* select = m_palette.GetToolButton(298);
    ASSERT_TRUE(select->GetCheck());
    select->SetCheck(0);  // the click toggled it
    // The handler takes no argument, so the buttons' check states are all that tells it about the
    // click. Here the current tool's check is gone and must be restored; further down two buttons
    // are checked and the newly checked one must win.
    m_palette.OnToolButton();
    EXPECT_EQ(Manager().GetCurrentIndex(), 9);
    EXPECT_TRUE(select->GetCheck());
    EXPECT_EQ(recorder.count, 1);

    // A click on another button moves the check there.
    m_palette.GetToolButton(310)->SetCheck(1);
    m_palette.OnToolButton();
    EXPECT_EQ(Manager().GetCurrentIndex(), 11);
    EXPECT_FALSE(select->GetCheck());
    EXPECT_EQ(recorder.count, 2);
    // The recorder lives on the stack and must be detached before it goes out of scope, as the
    // scene outlives it.
    GetScene().RemoveObserver(&recorder);
}

TEST_F(ToolFrameworkTest, HoldingAGroupOpensItsMenuAtTheButtonCornerAndAPlainToolOnlyBecomesCurrent)
{
    CreatePalette();
    // Clears earlier records, so the counts below cover this test's menus alone.
    CModalScript::Reset();
    m_palette.GetToolButton(294)->SetCheck(1);
    // Answers the menu with 0, meaning nothing chosen; the group must become current all the same.
    CModalScript::Push(ModalKind::PopupMenu, 0);
    m_palette.OnToolHold();
    EXPECT_EQ(Manager().GetCurrentIndex(), 1);
    const auto menus = CModalScript::Records(ModalKind::PopupMenu);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].text, "Create or edit curve object|Free Hand Line|Free Hand Shape");

    m_palette.GetToolButton(1162)->SetCheck(1);
    m_palette.OnToolHold();
    EXPECT_EQ(Manager().GetCurrentIndex(), 13);
    // Records accumulate, so a count still at one shows that holding the plain tool opened no
    // menu.
    EXPECT_EQ(CModalScript::Records(ModalKind::PopupMenu).size(), 1u);
}

TEST_F(ToolFrameworkTest, StartUpEndsWithSelectAndExitStoresTheLastIndex)
{
    // A stored index of 3 must not decide the start: index 9, the select tool, is current once the
    // palette exists.
    GetAppProfile().WriteProfileInt("Tool", "Current Tool", 3);
    CreatePalette();
    EXPECT_EQ(Manager().GetCurrentIndex(), 9);
    EXPECT_TRUE(m_palette.GetToolButton(298)->GetCheck());
    EXPECT_FALSE(m_palette.GetToolButton(376)->GetCheck());
    EXPECT_EQ(m_palette.GetAttributePanel()->GetPage(), 3);
    Manager().SelectTool(Manager().IndexOfTool(1164));
    m_palette.DestroyWindow();
    DestroyScene();
    // Read only after palette and scene are gone, since the value is checked as the one left at
    // exit. The default of -5 cannot be mistaken for a stored index.
    EXPECT_EQ(GetAppProfile().GetProfileInt("Tool", "Current Tool", -5), 15u);
}

TEST_F(ToolFrameworkTest, AttributeModesFollowTheTool)
{
    CreatePalette();
    const struct {
        int id;
        int mode;
    } cases[] = {{330, 0}, {1807, 2}, {298, 3}, {376, 4}, {378, 5}, {310, 1}, {373, 1}, {302, 1}};
    for (const auto& c : cases) {
        Manager().SelectTool(Manager().IndexOfTool(c.id));
        EXPECT_EQ(m_palette.GetAttributePanel()->GetPage(), c.mode) << c.id;
        CToolOptionsPanel* options = m_palette.GetAttributePanel()->GetToolOptionsPanel();
        // A window counts as visible only if its ancestors are too, hence the palette's own
        // visibility in the expected value. Mode 1 is the one that shows the options panel.
        EXPECT_EQ(options->IsWindowVisible() != 0, c.mode == 1 && m_palette.IsWindowVisible()) << c.id;
    }
}

namespace {

// A tool whose page is an empty scene page over the placeholder.
class PagedTool : public CTool {
public:
    explicit PagedTool(int id) : CTool(id) {}
    void Activate() override { CreateOptionsPanel(); }
    // Ownership of the page passes to MountOptionsPage, so the tests reach it later through
    // GetOptionsPanel.
    CWnd* CreateOptionsPanel() override
    {
        auto page = std::make_unique<CScenePage>(CToolOptionsPanel::kTemplateId);
        page->m_templateId = CToolOptionsPanel::kTemplateId;
        return MountOptionsPage(std::move(page));
    }
};

} // namespace

TEST_F(ToolFrameworkTest, OnlyTheCurrentToolsPageShowsOverThePlaceholder)
{
    // Parent and palette must both be shown, or the visibility checks on the pages would fail
    // whatever the tools did.
    m_parent.ShowWindow(SW_SHOW);
    CreatePalette();
    m_palette.ShowWindow(SW_SHOW);
    CToolManager& manager = Manager();
    // Replaces the standard tools, so indices 0, 1 and 2 below refer to the three added here.
    manager.DeleteTools();
    manager.AddTool(std::make_unique<PagedTool>(800));
    manager.AddTool(std::make_unique<PagedTool>(801));
    manager.AddTool(std::make_unique<CSelectTool>());
    CAttributePanel* panel = m_palette.GetAttributePanel();
    panel->SetPage(1);
    manager.SetCurrentIndex(0);
    CWnd* first = manager.GetToolAt(0)->GetOptionsPanel();
    ASSERT_NE(first, nullptr);
    manager.SetCurrentIndex(1);
    CWnd* second = manager.GetToolAt(1)->GetOptionsPanel();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->IsWindowVisible());
    EXPECT_TRUE(second->IsWindowVisible());
    CRect a, b, placeholder;
    first->GetWindowRect(&a);
    second->GetWindowRect(&b);
    GetToolOptionsPanel()->GetDlgItem(347)->GetWindowRect(&placeholder);
    // The placeholder's place, within the panel: the placeholder is as large as the panel's
    // template, which the attribute panel is smaller than.
    CRect inside;
    // The client rectangle starts at (0, 0) and is moved to screen coordinates to match the window
    // rectangles it is compared with.
    GetToolOptionsPanel()->GetClientRect(&inside);
    GetToolOptionsPanel()->ClientToScreen(&inside);
    placeholder.right = std::min(placeholder.right, inside.right);
    placeholder.bottom = std::min(placeholder.bottom, inside.bottom);
    // The first page is hidden by now, but a hidden window keeps its rectangle and can still be
    // compared.
    EXPECT_EQ(a, placeholder);
    EXPECT_EQ(b, placeholder);
    // Select shows mode 3: the options panel with its page is hidden.
    m_palette.SelectTool(2);
    EXPECT_EQ(panel->GetPage(), 3);
    EXPECT_FALSE(GetToolOptionsPanel()->IsWindowVisible());
}

TEST_F(ToolFrameworkTest, DragHelpersReturnPressAndLastPointAndEndOnTheirMessages)
{
    const UINT enders[] = {WM_LBUTTONUP, WM_RBUTTONDOWN};
    for (UINT end : enders) {
        // The helper runs the whole drag from the queue before returning, so its moves and its
        // ending message must already be waiting.
        Post(WM_MOUSEMOVE, 50, 60);
        Post(WM_MOUSEMOVE, 5, 8);
        Post(end, 90, 90);
        RECT r{};
        TrackCanvasRubberBand(r, 0, POINT{30, 40});
        EXPECT_EQ(r.left, 30);
        EXPECT_EQ(r.top, 40);
        // The result is press point and last move, not a sorted rectangle: right 5 lies left of
        // left 30. The ending message's own position, 90,90, is not taken.
        EXPECT_EQ(r.right, 5);
        EXPECT_EQ(r.bottom, 8);
        EXPECT_EQ(::GetCapture(), nullptr);
        Post(WM_MOUSEMOVE, 3, 4);
        Post(end, 9, 9);
        const RECT x = TrackRect(POINT{1, 2}, &m_canvas, RGB(255, 255, 255));
        EXPECT_EQ(x.right, 3);
        EXPECT_EQ(x.bottom, 4);
    }
    // A quit (taken once the posted input is gone) ends a drag and stays queued.
    Post(WM_MOUSEMOVE, 7, 9);
    ::PostQuitMessage(3);
    Post(WM_MOUSEMOVE, 70, 90);
    const RECT q = TrackRect(POINT{1, 2}, &m_canvas, RGB(0, 0, 0));
    // The move posted after the quit request still counts, giving 70,90 instead of 7,9.
    EXPECT_EQ(q.right, 70);
    EXPECT_EQ(q.bottom, 90);
    MSG msg{};
    bool quit = false;
    // Emptying the queue proves the quit survived the drag and also keeps it from reaching a later
    // test.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) quit = true;
    EXPECT_TRUE(quit);
}

TEST_F(ToolFrameworkTest, DockBarKeepsThePaletteWithinItsLimits)
{
    CToolDockBar bar;
    ASSERT_TRUE(bar.CreateEx(0, "AfxWnd", "Tool", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, 2448));
    // Before the palette exists only the bar takes the size.
    bar.MoveWindow(0, 0, 1500, 1000, TRUE);
    PumpWaitingMessages();
    CWnd hosted;
    ASSERT_TRUE(hosted.CreateEx(0, "AfxWnd", "palette", WS_CHILD, 5, 5, 50, 50, bar.m_hWnd, 0));
    CRect before;
    hosted.GetWindowRect(&before);
    // The size message is sent directly while no window is hosted yet; being a child of the bar is
    // not enough to be resized.
    bar.SendMessage(WM_SIZE, 0, MAKELPARAM(1500, 1000));
    CRect unchanged;
    hosted.GetWindowRect(&unchanged);
    EXPECT_EQ(unchanged, before);
    bar.SetHostedWindow(&hosted);
    bar.SendMessage(WM_SIZE, 0, MAKELPARAM(1500, 1000));
    CRect client, placed;
    bar.GetClientRect(&client);
    hosted.GetWindowRect(&placed);
    bar.ScreenToClient(&placed);
    EXPECT_EQ(placed.left, client.left);
    EXPECT_EQ(placed.top, client.top);
    // The expected size comes from the client area, capped at 1024 by 768: a client width of 1400
    // gives 1024, one of 900 stays 900.
    EXPECT_EQ(placed.Width(), std::min<LONG>(client.Width(), 1024));
    EXPECT_EQ(placed.Height(), std::min<LONG>(client.Height(), 768));
    EXPECT_LE(placed.Width(), 1024);
    EXPECT_LE(placed.Height(), 768);
    bar.SetDisplayStyle(0x8001);
    EXPECT_EQ(bar.GetFaceColor(), GetSysColor(COLOR_BTNFACE));
    hosted.DestroyWindow();
    bar.DestroyWindow();
}
