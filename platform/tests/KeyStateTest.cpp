#include "platform/Dialog.h"
#include "platform/FrameWnd.h"
#include "platform/MessageKeys.h"
#include "platform/Messages.h"
#include "platform/QtBridge.h"
#include "platform/ResourceScript.h"
#include "platform/WinApp.h"
#include "platform/WndImpl.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The toolkit's own entry for a key event from the window system (the one its test library
// uses): it goes the way the display server's events go, so a window that a modal dialog blocks
// never gets it.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text = QString(), bool autorepeat = false, ushort count = 1);

namespace {

bool Down(int vk) { return GetKeyState(vk) < 0; }
bool AsyncDown(int vk) { return GetAsyncKeyState(vk) < 0; }

struct KeyStateTest : ::testing::Test {
    void TearDown() override
    {
        ClearKeyStateOverrides();
        ResetRecordedKeys();
    }
};

// Whether Shift, Ctrl or Alt is held comes from the input, not from the transitions of its
// keys; those tell only which side is down, the left one when they tell neither.
TEST_F(KeyStateTest, TheInputHoldsAModifierAndItsSideTransitionsTellWhichSide)
{
    struct Case { int left, right, generic; unsigned held; };
    for (Case c : {Case{VK_LSHIFT, VK_RSHIFT, VK_SHIFT, kHeldShift}, Case{VK_LCONTROL, VK_RCONTROL, VK_CONTROL, kHeldControl},
                   Case{VK_LMENU, VK_RMENU, VK_MENU, kHeldAlt}}) {
        NoteHeldModifiers(c.held);
        EXPECT_TRUE(Down(c.generic)) << c.generic;
        EXPECT_TRUE(AsyncDown(c.left)) << c.generic;
        EXPECT_FALSE(Down(c.right)) << c.generic;
        RecordKeyTransition(c.right, true);
        EXPECT_TRUE(Down(c.right)) << c.generic;
        EXPECT_FALSE(Down(c.left)) << c.generic;
        // The release went to another window: the side's transition still says down.
        NoteHeldModifiers(0);
        for (int vk : {c.generic, c.left, c.right}) EXPECT_FALSE(Down(vk)) << vk;
        // And it stays forgotten when the modifier is held again.
        NoteHeldModifiers(c.held);
        EXPECT_TRUE(Down(c.left)) << c.generic;
        EXPECT_FALSE(Down(c.right)) << c.generic;
        NoteHeldModifiers(0);
    }
}

TEST_F(KeyStateTest, OverrideWinsOverInputUntilCleared)
{
    RecordKeyTransition(VK_ESCAPE, true);
    SetKeyStateOverride(VK_ESCAPE, false);
    EXPECT_FALSE(Down(VK_ESCAPE));
    SetKeyStateOverride(VK_LBUTTON, true);
    SetKeyStateOverride(VK_RCONTROL, true);
    EXPECT_TRUE(Down(VK_LBUTTON));
    EXPECT_TRUE(Down(VK_CONTROL));
    ClearKeyStateOverrides();
    EXPECT_TRUE(Down(VK_ESCAPE));
    EXPECT_FALSE(Down(VK_LBUTTON));
    EXPECT_FALSE(Down(VK_CONTROL));
}

TEST_F(KeyStateTest, LockKeysToggleOnPressOnlyAndBadKeysAreUp)
{
    RecordKeyTransition(VK_CAPITAL, true);
    RecordKeyTransition(VK_CAPITAL, true); // auto-repeat does not toggle again
    RecordKeyTransition(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    RecordKeyTransition(VK_CAPITAL, true);
    RecordKeyTransition(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
    EXPECT_EQ(GetKeyState(0), 0);
    EXPECT_EQ(GetKeyState(300), 0);
    SetKeyStateOverride(-5, true); // ignored, no crash
}

// ---- keys around a modal dialog ----------------------------------------------------------------

constexpr UINT kOpenCommand = 4101;

const char* kScript = R"(
9301 DIALOG 0, 0, 120, 60
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Open"
FONT 8, "MS Shell Dlg"
BEGIN
    DEFPUSHBUTTON   "OK", IDOK, 10, 40, 40, 14
    PUSHBUTTON      "Cancel", IDCANCEL, 60, 40, 40, 14
END
)";

// A modal dialog that runs its own loop, as the user sees it.
class LoopingDialog : public CDialog {
public:
    explicit LoopingDialog(CWnd* owner) : CDialog(9301, owner) {}
    bool EndsItself() const override { return true; }
};

QWindow* WindowOf(CWnd* wnd) { return wnd->Impl()->outer->window()->windowHandle(); }

// What the user does while the dialog is up, run from its loop.
std::function<void(LoopingDialog&)> g_whileOpen;

// Runs the dialog modally over `owner` with `whileOpen` done from inside its loop; a late
// message stands in for input that would come next, so that a loop that missed its end ends.
INT_PTR RunDialog(CWnd* owner, std::function<void(LoopingDialog&)> whileOpen)
{
    LoopingDialog dlg(owner);
    QObject timers;
    QTimer::singleShot(50, &timers, [&] { whileOpen(dlg); });
    QTimer::singleShot(8000, &timers, [&] {
        if (dlg.m_hWnd) dlg.PostMessage(WM_NULL);
    });
    return dlg.DoModal();
}

// The main window: Ctrl+O opens the dialog.
class OpeningFrame : public CFrameWnd {
public:
    INT_PTR result = 0;
    int closes = 0;
protected:
    afx_msg void OnOpen() { result = RunDialog(this, g_whileOpen); }
    // Counted, and the window stays: the test destroys it.
    afx_msg void OnClose() { ++closes; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OpeningFrame, CFrameWnd)
    ON_COMMAND(kOpenCommand, OnOpen)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

struct KeysAroundADialogTest : KeyStateTest {
    CWinApp app{"VLM"};
    OpeningFrame* frame = nullptr;
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(CResourceScript::Load(kScript, &error)) << error;
    }
    void SetUp() override
    {
        EnsureQtApplication();
        ResetRecordedKeys();
        frame = new OpeningFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Keys", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 300}));
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        frame->Impl()->outer->activateWindow();
        PumpUntil([] { return QApplication::activeWindow() != nullptr; }, 500);
        // The keys go to the frame's own window, as they would to a view inside it.
        frame->SetFocus();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        const ACCEL open{FVIRTKEY | FCONTROL, 'O', kOpenCommand};
        frame->m_hAccelTable = CreateAcceleratorTable(&open, 1);
    }
    void TearDown() override
    {
        g_whileOpen = nullptr;
        DestroyAcceleratorTable(frame->m_hAccelTable);
        frame->m_hAccelTable = nullptr;
        frame->DestroyWindow();
        PumpWaitingMessages();
        ResetMessageQueue();
        KeyStateTest::TearDown();
    }
    // The application's loop: the frame translates its accelerators.
    void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!app.PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
    }
    void Key(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
    {
        qt_handleKeyEvent(window, type, key, modifiers);
    }
};

// A Shift-drag whose button-up opens a dialog (the objects wizard): Shift goes up at once, while
// the dialog takes over, and the release lands on the main window the dialog now blocks. After
// the dialog Shift is up: a new outline's nodes and a rectangle's corners are free again.
TEST_F(KeysAroundADialogTest, AShiftReleasedAsADialogOpensIsNotHeldAfterIt)
{
    QWindow* main = WindowOf(frame);
    Key(main, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    ASSERT_TRUE(Down(VK_SHIFT));
    ASSERT_TRUE(Down(VK_LSHIFT));
    const INT_PTR result = RunDialog(frame, [&](LoopingDialog& dlg) {
        Key(main, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    Pump();
    for (int vk : {VK_SHIFT, VK_LSHIFT, VK_RSHIFT}) {
        EXPECT_FALSE(Down(vk)) << vk;
        EXPECT_FALSE(AsyncDown(vk)) << vk;
    }
}

// Ctrl+O opens a dialog; Ctrl goes up on the main window the dialog blocks, Escape cancels the
// dialog. A brush stroke after it must not take Ctrl as held (its end would taper away).
TEST_F(KeysAroundADialogTest, ACtrlShortcutThatOpensADialogLeavesNoCtrlHeld)
{
    QWindow* main = WindowOf(frame);
    bool escaped = false;
    g_whileOpen = [&](LoopingDialog& dlg) {
        Key(main, QEvent::KeyRelease, Qt::Key_O, Qt::ControlModifier);
        Key(main, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QWindow* dialog = WindowOf(&dlg);
        Key(dialog, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        Key(dialog, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        escaped = true;
    };
    Key(main, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    Key(main, QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier);
    Pump();
    EXPECT_TRUE(escaped) << "Ctrl+O did not open the dialog";
    EXPECT_EQ(frame->result, IDCANCEL) << "Escape did not cancel the dialog";
    Pump();
    for (int vk : {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}) {
        EXPECT_FALSE(Down(vk)) << vk;
        EXPECT_FALSE(AsyncDown(vk)) << vk;
    }
}

// Alt+F4 closes the window it is typed into, as the system menu's Close does: typed into the
// dialog it cancels the dialog, typed into the main window it asks that window to close
// (WM_CLOSE, where it asks about unsaved work). A window manager that binds the keys takes them
// first; the program sees them where none did.
TEST_F(KeysAroundADialogTest, AltF4ClosesTheWindowItIsTypedInto)
{
    QWindow* main = WindowOf(frame);
    auto altF4 = [&](QWindow* window) {
        Key(window, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        Key(window, QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
        Key(window, QEvent::KeyRelease, Qt::Key_F4, Qt::AltModifier);
        Key(window, QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    };
    g_whileOpen = [&](LoopingDialog& dlg) {
        altF4(WindowOf(&dlg));
        // A dialog the keys left open ends here, so that the test goes on to tell it (the timer
        // goes with the dialog's window).
        QTimer::singleShot(3000, dlg.Impl()->outer.data(), [&dlg] {
            if (dlg.m_hWnd) dlg.EndDialog(IDABORT);
        });
    };
    Key(main, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    Key(main, QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier);
    Key(main, QEvent::KeyRelease, Qt::Key_O, Qt::ControlModifier);
    Key(main, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    Pump();
    EXPECT_EQ(frame->result, IDCANCEL) << "Alt+F4 in the dialog did not close it";
    EXPECT_EQ(frame->closes, 0) << "Alt+F4 in the dialog went on to the main window";
    altF4(main);
    PumpUntil([&] { return frame->closes > 0; }, 2000);
    EXPECT_EQ(frame->closes, 1) << "Alt+F4 in the main window did not ask it to close";
}

} // namespace
