/*
 * Runs menus, accelerators, popups and message boxes against a small application built from a
 * resource script in memory. The fixture opens one untitled document, which gives a frame, a view
 * and a document, each with one command of its own or more, and the application adds another.
 * Their handlers write to one shared log, so a test sends input, pumps the queue where the command
 * was posted, and compares the log's order. Modal answers are pushed before the call that asks for
 * them, and the records of what was shown are read afterwards. The last test needs none of this
 * and examines the pixels of a drawn menu.
 */
#include "platform/CmdUI.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/FrameWnd.h"
#include "platform/MenuImpl.h"
#include "platform/MessageBox.h"
#include "platform/ModalScript.h"
#include "platform/QtBridge.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <string>
#include <vector>

namespace {

// The menu, the accelerator table and the string share the id 9100, the one number SetUp gives the
// document template. Command 5002 is in no message map below, on purpose: it is the case of an
// item nobody handles.
const char* kScript = R"(
9100 MENU
BEGIN
    POPUP "&Edit"
    BEGIN
        MENUITEM "&Toggle\tCtrl+T",     5001
        MENUITEM "&Unhandled",          5002
        MENUITEM SEPARATOR
        MENUITEM "&Always",             5003
        MENUITEM "View command",        5004
        MENUITEM "Document command",    5005
        MENUITEM "Application command", 5006
    END
END
9100 ACCELERATORS
BEGIN
    "T", 5001, VIRTKEY, CONTROL
    VK_F5, 5003, VIRTKEY
END
STRINGTABLE
BEGIN
    9100 "Menu Test\nUntitled\nMTS\nTest files (*.mts)\n.mts\nMenuTest\nMenu Test"
END
)";

// Written by the handlers of all four classes, in the order they run. SetUp empties it, but
// nothing does so within a test, so an expected list covers everything since the test began.
std::vector<std::string> g_log;

class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
protected:
    afx_msg void OnDocCommand() { g_log.push_back("doc 5005"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(5005, OnDocCommand)
END_MESSAGE_MAP()

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    void OnDraw(CDC*) override {}
protected:
    afx_msg void OnViewCommand() { g_log.push_back("view 5004"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestView, CView)
BEGIN_MESSAGE_MAP(TestView, CView)
    ON_COMMAND(5004, OnViewCommand)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)
public:
    // Changing these two fields does not touch the menu by itself: OnUpdateToggle reads them when
    // the popup is refreshed.
    BOOL enabled = TRUE;
    int checked = 0;
protected:
    afx_msg void OnToggle() { g_log.push_back("frame 5001"); }
    afx_msg void OnUpdateToggle(CCmdUI* ui)
    {
        ui->Enable(enabled);
        ui->SetCheck(checked);
    }
    afx_msg void OnAlways() { g_log.push_back("frame 5003"); }
    // One handler serves the whole range of ids, both ends included, so the log must carry the id
    // to tell which item was chosen.
    afx_msg void OnPopupChoice(UINT id) { g_log.push_back("popup " + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_COMMAND(5001, OnToggle)
    ON_UPDATE_COMMAND_UI(5001, OnUpdateToggle)
    ON_COMMAND(5003, OnAlways)
    ON_COMMAND_RANGE(40000, 40010, OnPopupChoice)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("MenuTest") {}
protected:
    afx_msg void OnAppCommand() { g_log.push_back("app 5006"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(5006, OnAppCommand)
END_MESSAGE_MAP()

struct MenuTest : ::testing::Test {
    TestApp app;
    TestFrame* frame = nullptr;
    // The script is loaded before the document is opened, since the frame takes its menu and title
    // from it. A failed assertion here skips the test's body but not TearDown, which therefore has
    // to cope with a missing main window.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CResourceScript::Load(kScript, &error)) << error;
        AfxInstallWindowMessageBox();
        CModalScript::Reset();
        ResetMessageQueue();
        g_log.clear();
        app.AddDocTemplate(new CSingleDocTemplate(9100, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView)));
        ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
        frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        // The main window is already gone after the test that closes it. Pumping comes before the
        // reset so that messages left by the destruction are handled rather than thrown away.
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        PumpWaitingMessages();
        ResetMessageQueue();
        CModalScript::Reset();
        ClearKeyStateOverrides();
    }
    CMenu* EditMenu() { return frame->GetMenu()->GetSubMenu(0); }
};

TEST_F(MenuTest, CommandsReachHandlersByIdAlongTheRoute)
{
    EXPECT_EQ(frame->GetWindowText(), "Untitled - Menu Test");
    // All five commands go to the frame, which itself handles only 5001 of them; the others must
    // be passed on to the view, the document and the application. 5002 comes last and leaves no
    // entry, hence four lines for five messages.
    for (UINT id : {5001u, 5004u, 5005u, 5006u, 5002u}) frame->PostMessage(WM_COMMAND, id, 0);
    PumpWaitingMessages();
    EXPECT_EQ(g_log, (std::vector<std::string>{"frame 5001", "view 5004", "doc 5005", "app 5006"}));
}

TEST_F(MenuTest, UpdateHandlersEnableDisableAndCheckItems)
{
    struct Case { BOOL enabled; int checked; UINT expected; };
    for (Case c : {Case{TRUE, 0, 0u}, Case{TRUE, 1, static_cast<UINT>(MF_CHECKED)}, Case{FALSE, 0, static_cast<UINT>(MF_GRAYED | MF_DISABLED)},
                   Case{FALSE, 1, static_cast<UINT>(MF_GRAYED | MF_DISABLED | MF_CHECKED)}}) {
        frame->enabled = c.enabled;
        frame->checked = c.checked;
        // Sent, not posted, so the update handlers have run by the time the state is read on the
        // next line.
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(EditMenu()->m_hMenu), 0);
        EXPECT_EQ(EditMenu()->GetMenuState(5001, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED | MF_CHECKED), c.expected);
    }
    // Nobody carries out 5002: shown disabled; 5003 to 5006 have handlers somewhere on the route.
    EXPECT_TRUE(EditMenu()->GetMenuState(5002, MF_BYCOMMAND) & MF_GRAYED);
    for (UINT id : {5003u, 5004u, 5005u, 5006u}) EXPECT_FALSE(EditMenu()->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) << id;
}

TEST_F(MenuTest, TrackedPopupReturnsTheScriptedChoiceOrPostsIt)
{
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 40000, "Rectangle");
    popup.AppendMenu(MF_STRING | MF_CHECKED, 40001, "Ellipse");
    // A window that held the mouse (a button held down opens the menu) loses it to the menu.
    CView* holder = frame->GetActiveView();
    ::SetCapture(holder->m_hWnd);
    CModalScript::Push(ModalKind::PopupMenu, 40001);
    // With TPM_RETURNCMD the choice is only returned. The log further down holds no "popup 40001",
    // which shows that no command was posted for it.
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 10, frame), 40001);
    EXPECT_EQ(::GetCapture(), nullptr);
    CModalScript::Push(ModalKind::PopupMenu, 40000);
    // Without TPM_RETURNCMD the result tells success, not the id; the choice arrives as a posted
    // command, so the queue is pumped before the log is checked.
    EXPECT_TRUE(popup.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, frame));
    PumpWaitingMessages();
    EXPECT_EQ(g_log, std::vector<std::string>{"popup 40000"});
    CModalScript::Push(ModalKind::PopupMenu, 0); // dismissed
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 10, 10, frame), 0);
    const auto records = CModalScript::Records(ModalKind::PopupMenu);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text, "Rectangle|Ellipse");
    // The three scripted answers are used up, so a fourth menu throws instead of waiting for a
    // user.
    EXPECT_THROW(popup.TrackPopupMenu(TPM_RETURNCMD, 0, 0, frame), CModalUnanswered);
}

TEST_F(MenuTest, AcceleratorsTurnKeysIntoCommands)
{
    MSG msg{};
    // The key is addressed to the view, as it would be with the focus there, yet the frame's
    // accelerators must still apply.
    msg.hwnd = frame->GetActiveView()->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = 'T';
    EXPECT_FALSE(app.PreTranslateMessage(&msg)); // without Ctrl: no accelerator
    SetKeyStateOverride(VK_LCONTROL, true);
    EXPECT_TRUE(app.PreTranslateMessage(&msg));
    // The F5 entry names no modifier, so Ctrl is let go before that key is tried.
    ClearKeyStateOverrides();
    msg.wParam = VK_F5;
    EXPECT_TRUE(app.PreTranslateMessage(&msg));
    EXPECT_EQ(g_log, (std::vector<std::string>{"frame 5001", "frame 5003"}));
}

TEST_F(MenuTest, MessageBoxesTakeTheScriptedAnswerAndAreRecorded)
{
    struct Case { UINT type; int answer; };
    for (Case c : {Case{MB_YESNOCANCEL | MB_ICONQUESTION, IDNO}, Case{MB_OKCANCEL, IDCANCEL}, Case{MB_OK, IDOK}}) {
        CModalScript::Push(ModalKind::MessageBox, c.answer);
        EXPECT_EQ(AfxMessageBox("Save changes?", c.type), c.answer);
    }
    CModalScript::Push(ModalKind::MessageBox, IDRETRY);
    EXPECT_EQ(MessageBoxA(frame->m_hWnd, "Disk full", "Export", MB_RETRYCANCEL), IDRETRY);
    const auto records = CModalScript::Records(ModalKind::MessageBox);
    // Three boxes from the loop and one from MessageBoxA, which is why the caption "Export" is
    // looked for at index 3.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].text, "Save changes?");
    EXPECT_EQ(records[0].flags, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(records[3].caption, "Export");
    try {
        AfxMessageBox("Vexaloom already run!");
        FAIL() << "an unanswered box must fail the test";
    } catch (const CModalUnanswered& e) {
        EXPECT_NE(std::string(e.what()).find("Vexaloom already run!"), std::string::npos);
    }
}

TEST_F(MenuTest, ClosingTheMainFrameEndsTheMessageLoop)
{
    // Posted before Run, which returns only once the loop has ended; the message waits in the
    // queue for it.
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

} // namespace

// A menu of pictures, as the sub-tool menus are: every item keeps its picture, and the checked
// one shows its check mark in a column left of the picture, where the others show nothing.
TEST(PictureMenuTest, TheCheckedItemShowsItsCheckMarkBesideItsPicture)
{
    EnsureQtApplication();
    CMenu popup;
    popup.CreatePopupMenu();
    // Opaque, with red 32, green 64 and blue 224, which passes the colour test in the loop below.
    const std::vector<DWORD> picture(24 * 24, 0xFF2040E0u);
    for (UINT id : {41000u, 41001u, 41002u}) {
        popup.AppendMenu(MF_STRING | (id == 41001u ? MF_CHECKED : 0), id, "Vertical Enlarge");
        ASSERT_TRUE(popup.SetMenuItemImage(id, picture.data(), 24, 24));
    }
    QMenu menu;
    AfxFillQMenu(&menu, popup.m_hMenu, nullptr, false);
    menu.adjustSize();
    const QImage shot = menu.grab().toImage();
    if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT")) shot.save(QString::fromUtf8(keep) + "-picture-menu.png");
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions[i]->isChecked(), i == 1);
        const QRect row = menu.actionGeometry(actions[i]) & shot.rect();
        // Starts one past the right edge, so a row without a picture keeps the area at 0 and any
        // picture pixel moves it left.
        int pictureLeft = row.right() + 1, pictureArea = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x) {
                const QRgb c = shot.pixel(x, y);
                if (qBlue(c) > 180 && qRed(c) < 80 && qGreen(c) < 110) {
                    ++pictureArea;
                    pictureLeft = std::min(pictureLeft, x);
                }
            }
        EXPECT_GT(pictureArea, 100) << "the picture is missing";
        int mark = 0;
        // Stops short of the picture because its own colour has a grey value of 78 and would count
        // as dark, under the limit of 110.
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x < pictureLeft; ++x) mark += qGray(shot.pixel(x, y)) < 110;
        if (i == 1) EXPECT_GT(mark, 5) << "no check mark beside the checked item's picture";
        else EXPECT_EQ(mark, 0) << "a mark beside an unchecked item's picture";
    }
}
