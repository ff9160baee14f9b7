#include "ControlTestSupport.h"

#include "panels/EditCtrl.h"
#include "platform/Clock.h"
#include "platform/FrameWnd.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "platform/QtBridge.h"
#include "platform/WndImpl.h"
#include "platform/WinUser.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <functional>

namespace {

const char* kScript = R"(
9301 DIALOG 0, 0, 200, 120
STYLE WS_POPUP | WS_CAPTION
CAPTION "Numbers"
FONT 8, "Verdana"
BEGIN
    CONTROL "", 1001, "EditCtrl", 0x1500 | WS_TABSTOP, 7, 7, 60, 14
    CONTROL "", 1002, "EditCtrl", 0x0500 | WS_TABSTOP, 7, 27, 60, 14
    CONTROL "", 1003, "EditCtrl", 0x0400 | WS_TABSTOP, 7, 47, 60, 14
    CONTROL "", 1005, "EditCtrl", 0x2500 | WS_TABSTOP, 7, 67, 60, 14
    EDITTEXT 1004, 90, 7, 40, 14
END
)";

class NumbersDialog : public CRecorderDialog {
public:
    NumbersDialog() : CRecorderDialog(9301) {}
    int whole = 0;
    // The field's value each time it told a change, and the end of one.
    std::vector<double> changed, ended;
    void DoDataExchange(CDataExchange* dx) override { DDX_EditCtrlInt(dx, 1003, whole); }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (auto* field = dynamic_cast<CEditCtrl*>(GetDlgItem(LOWORD(wParam)))) {
            if (HIWORD(wParam) == CCN_CHANGE) changed.push_back(field->GetValue());
            if (HIWORD(wParam) == CCN_ENDCHANGE) ended.push_back(field->GetValue());
        }
        return CRecorderDialog::OnCommand(wParam, lParam);
    }
};

class EditCtrlTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        LoadScript(kScript);
        ASSERT_TRUE(m_dialog.Create(9301));
        m_dialog.ShowWindow(SW_SHOW);
        Pump();
        m_dialog.events.clear();
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        ControlTest::TearDown();
    }
    CEditCtrl* Field(int id) { return dynamic_cast<CEditCtrl*>(m_dialog.GetDlgItem(id)); }
    std::string Text(int id) { return Field(id)->m_edit.GetWindowText(); }

    NumbersDialog m_dialog;
};

}  // namespace

TEST_F(EditCtrlTest, ANewFieldShowsZeroWithTheDefaultsAndSendsNothing)
{
    CEditCtrl* f = Field(1003);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Text(1003), "0");
    double lo = 0, hi = 0;
    f->GetRange(&lo, &hi);
    EXPECT_EQ(lo, -1000);
    EXPECT_EQ(hi, 1000);
    EXPECT_EQ(f->m_edit.m_step, 1);
    EXPECT_EQ(f->m_edit.m_decimals, 0);
    EXPECT_EQ(f->GetNotifyFlags(), 7);
    EXPECT_TRUE(m_dialog.events.empty());
}

TEST_F(EditCtrlTest, TypedValuesAreClampedAtOnceAndShownOnEnter)
{
    CEditCtrl* f = Field(1003);
    f->SetRange(-1000, 1000);
    f->m_edit.SetFocus();
    f->m_edit.SetSel(0, -1);
    TypeChars(&f->m_edit, "2000");
    EXPECT_EQ(f->GetValue(), 1000);
    EXPECT_EQ(Text(1003), "2000");
    EXPECT_EQ(m_dialog.Codes(1003), (std::vector<UINT>{CCN_CHANGE, CCN_CHANGE, CCN_CHANGE, CCN_CHANGE}));
    m_dialog.events.clear();
    PressKey(&f->m_edit, VK_RETURN);
    EXPECT_EQ(Text(1003), "1000");
    EXPECT_EQ(m_dialog.Codes(1003), (std::vector<UINT>{CCN_ENDCHANGE}));
}

// Keys as the window system hands them over (key events on the field's widget, not messages
// posted by the test): what is typed shows, and Return commits the count at once, once, while
// the field keeps the focus; leaving it afterwards tells nothing more.
TEST_F(EditCtrlTest, ReturnPressedOnTheKeyboardCommitsLikeLeaving)
{
    CEditCtrl* f = Field(1001);
    f->SetRange(4, 20);
    f->m_edit.SetFocus();
    f->m_edit.SetSel(0, -1);
    QWidget* widget = AfxClientWidget(f->m_edit.m_hWnd);
    ASSERT_NE(widget, nullptr);
    const auto press = [&](Qt::Key key, const QString& text) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &down);
        QCoreApplication::sendEvent(widget, &up);
        Pump();
    };
    press(Qt::Key_1, "1");
    press(Qt::Key_2, "2");
    EXPECT_EQ(Text(1001), "12");
    EXPECT_EQ(m_dialog.Codes(1001), (std::vector<UINT>{CCN_CHANGE, CCN_CHANGE}));
    m_dialog.events.clear();
    press(Qt::Key_Return, "\r");
    EXPECT_EQ(m_dialog.Codes(1001), (std::vector<UINT>{CCN_ENDCHANGE}));
    EXPECT_EQ(f->GetValue(), 12);
    EXPECT_EQ(::GetFocus(), f->m_edit.m_hWnd);
    m_dialog.events.clear();
    m_dialog.GetDlgItem(1004)->SetFocus();
    Pump();
    EXPECT_TRUE(m_dialog.Codes(1001).empty());
}

// Keys handed over by the window system faster than the queue is read (a busy machine): a Tab or
// Shift+Tab behind typed keys leaves the field only once they are in it, so the field commits
// the number as typed, once, and none of the typing lands in a field already left; a key typed
// after the Tab goes to the control the Tab moved to.
TEST_F(EditCtrlTest, TabLeavesTheFieldOnlyAfterTheKeysTypedBeforeIt)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int next;
    };
    for (const Case& c : {Case{Qt::Key_Tab, Qt::NoModifier, 1005}, Case{Qt::Key_Backtab, Qt::ShiftModifier, 1002}}) {
        SCOPED_TRACE(c.key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        CEditCtrl* f = Field(1003);
        f->SetRange(0, 100);
        f->SetValue(0);
        f->m_edit.SetFocus();
        Pump();
        m_dialog.events.clear();
        m_dialog.ended.clear();
        QWidget* widget = AfxClientWidget(f->m_edit.m_hWnd);
        ASSERT_NE(widget, nullptr);
        const auto send = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
            QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
            QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
            QCoreApplication::sendEvent(widget, &down);
            QCoreApplication::sendEvent(widget, &up);
        };
        // The number fields take the focus in their edit, the plain edit in itself.
        CEditCtrl* next = Field(c.next);
        // All of it arrives before the queue is read once.
        send(Qt::Key_End, Qt::NoModifier, {});
        send(Qt::Key_Backspace, Qt::NoModifier, "\b");
        send(Qt::Key_5, Qt::NoModifier, "5");
        send(Qt::Key_0, Qt::NoModifier, "0");
        send(c.key, c.modifiers, "\t");
        send(Qt::Key_7, Qt::NoModifier, "7");
        Pump();
        EXPECT_EQ(::GetFocus(), next ? next->m_edit.m_hWnd : m_dialog.GetDlgItem(c.next)->m_hWnd);
        EXPECT_EQ(Text(1003), "50");
        EXPECT_EQ(next ? next->m_edit.GetWindowText() : m_dialog.GetDlgItem(c.next)->GetWindowText(), "7")
            << "the key typed after the Tab";
        EXPECT_EQ(m_dialog.ended, std::vector<double>{50}) << "the value the field committed on leaving";
        EXPECT_EQ(m_dialog.Codes(1003), (std::vector<UINT>{CCN_CHANGE, CCN_CHANGE, CCN_CHANGE, CCN_ENDCHANGE}));
    }
}

// A listener that shows the value elsewhere and sets it back into the field on each change (as
// the navigator's zoom does through the canvas, and the painter and colour pages through their
// objects) does not disturb the typing: an emptied field or a lone minus stays as typed, and the
// next digits make the number the user meant. A different value set by the program still shows.
TEST_F(EditCtrlTest, TheValueEchoedBackWhileTypingLeavesTheTextAlone)
{
    struct Case {
        double lo, hi, start;
        int caret;  // -1: the whole text selected
        const char* typed;
        const char* text;
        double value;
    };
    const Case cases[] = {
        {1, 1600, 100, 3, "\b\b\b50", "50", 50},      // the navigator's zoom emptied and retyped
        {-1000, 1000, -100, -1, "-150", "-150", -150},  // a painter's Left typed over
        {-100, 100, 0, -1, "-100", "-100", -100},       // a saturation typed over
        {-1000, 1000, 150, 0, "-", "-150", -150},       // a minus put before the number
    };
    CEditCtrl* f = Field(1003);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        f->SetRange(c.lo, c.hi);
        f->SetValue(c.start);
        f->m_edit.SetFocus();
        f->m_edit.SetModify(FALSE);
        if (c.caret < 0) f->m_edit.SetSel(0, -1);
        else f->m_edit.SetSel(c.caret, c.caret);
        for (const char* k = c.typed; *k; ++k) {
            TypeChars(&f->m_edit, std::string(1, *k));
            f->SetValue(f->GetValue());
        }
        EXPECT_EQ(Text(1003), c.text);
        EXPECT_EQ(f->GetValue(), c.value);
        f->SetValue(75);
        EXPECT_EQ(Text(1003), "75");
        PressKey(&f->m_edit, VK_RETURN);
        EXPECT_EQ(f->GetValue(), 75);
        m_dialog.GetDlgItem(1004)->SetFocus();
        Pump();
    }
}

// A page shows its values again after every change (an undo, a broadcast), often the same
// ones: the number the user has just selected to type over stays selected, and a new number
// puts the caret after it.
TEST_F(EditCtrlTest, TheSameValueShownAgainKeepsTheSelection)
{
    CEditCtrl* f = Field(1003);
    f->SetRange(-1000, 1000);
    f->SetValue(79);
    f->m_edit.SetFocus();
    f->m_edit.SetSel(0, -1);
    f->SetValue(79);
    int start = -1, end = -1;
    f->m_edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2);
    TypeChars(&f->m_edit, "180");
    EXPECT_EQ(Text(1003), "180");
    f->SetValue(5);
    f->m_edit.GetSel(start, end);
    EXPECT_EQ(Text(1003), "5");
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 1);
    m_dialog.GetDlgItem(1004)->SetFocus();
    Pump();
}

TEST_F(EditCtrlTest, TheTextIsRoundedButTheValueKeepsItsPrecision)
{
    CEditCtrl* f = Field(1003);
    f->m_edit.SetFocus();
    TypeChars(&f->m_edit, "\b3.7");
    PressKey(&f->m_edit, VK_RETURN);
    EXPECT_EQ(Text(1003), "4");
    EXPECT_DOUBLE_EQ(f->GetValue(), 3.7);
    m_dialog.UpdateData(TRUE);
    EXPECT_EQ(m_dialog.whole, 3);
    m_dialog.whole = -7;
    m_dialog.UpdateData(FALSE);
    EXPECT_EQ(Text(1003), "-7");
}

TEST_F(EditCtrlTest, TypingKeepsOnlyWhatANumberCanHold)
{
    struct Case {
        const char* start;  // text before, caret at its end unless selected
        bool selectAll;
        int caret;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"12", false, 2, "-", "12"},      // after a digit
        {"12", false, 1, "-", "12"},      // in the middle
        {"12", false, 0, "-", "-12"},     // at the first character
        {"12", true, 0, "-", "-"},        // over the whole text
        {"1.5", false, 3, ".", "1.5"},    // a second point
        {"1", false, 1, ".", "1."},
        {"1", false, 1, "a+, x", "1"},    // letters, plus, comma, blank
    };
    CEditCtrl* f = Field(1003);
    f->m_edit.SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.typed);
        f->m_edit.SetWindowText(c.start);
        if (c.selectAll) f->m_edit.SetSel(0, -1);
        else f->m_edit.SetSel(c.caret, c.caret);
        TypeChars(&f->m_edit, c.typed);
        EXPECT_EQ(Text(1003), c.expected);
    }
}

TEST_F(EditCtrlTest, SlashResetsToZeroOrToAPositiveMinimum)
{
    struct Case {
        double lo, hi;
        double expected;
    };
    for (const Case& c : {Case{5, 10, 5}, Case{-10, 10, 0}}) {
        CEditCtrl* f = Field(1003);
        f->SetRange(c.lo, c.hi);
        f->SetValue(7);
        m_dialog.events.clear();
        TypeChars(&f->m_edit, "/");
        EXPECT_EQ(f->GetValue(), c.expected);
        EXPECT_EQ(Text(1003), std::to_string(static_cast<int>(c.expected)));
        EXPECT_EQ(m_dialog.Codes(1003), (std::vector<UINT>{CCN_ENDCHANGE}));
    }
}

TEST_F(EditCtrlTest, StepsStopAtTheBounds)
{
    CEditCtrl* f = Field(1003);
    f->SetFormat(10, 1);
    f->SetValue(999.5);
    f->m_edit.SendMessage(NEM_STEPUP, 0, 1);
    EXPECT_EQ(f->GetValue(), 1000);
    f->SetValue(-999.5);
    f->m_edit.SendMessage(NEM_STEPDOWN, 0, 3);
    EXPECT_EQ(f->GetValue(), -1000);
    EXPECT_TRUE(f->m_edit.GetModify()) << "a step counts as an edit, so leaving the field commits";
}

TEST_F(EditCtrlTest, ArrowKeysBeginStepAndEndOnRelease)
{
    CEditCtrl* f = Field(1003);
    f->SetValue(10);
    m_dialog.events.clear();
    PostMessage(f->m_edit.m_hWnd, WM_KEYDOWN, VK_UP, 1);
    PostMessage(f->m_edit.m_hWnd, WM_KEYDOWN, VK_UP, 1 | (1 << 30));
    PostMessage(f->m_edit.m_hWnd, WM_KEYUP, VK_UP, 1);
    Pump();
    EXPECT_EQ(f->GetValue(), 12);
    const std::vector<UINT> codes = m_dialog.Codes(1003);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), CCN_BEGINCHANGE);
    EXPECT_EQ(codes.back(), CCN_ENDCHANGE);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CCN_BEGINCHANGE), 1);
}

TEST_F(EditCtrlTest, AHeldSpinButtonStepsAtOnceThenAfterHalfASecondThenFast)
{
    CEditCtrl* f = Field(1001);
    ASSERT_TRUE(f->m_button2.GetSafeHwnd()) << "the spin style has two buttons";
    PostMouse(&f->m_button1, WM_LBUTTONDOWN, 2, 2);
    Pump();
    EXPECT_EQ(f->GetValue(), 1);
    EXPECT_EQ(AfxGetTimerPeriod(f->m_hWnd, kSpinUpTimer), 500u);
    AfxFireTimer(f->m_hWnd, kSpinUpTimer);
    Pump();
    EXPECT_EQ(f->GetValue(), 2);
    EXPECT_EQ(AfxGetTimerPeriod(f->m_hWnd, kSpinUpTimer), 30u);
    AfxFireTimer(f->m_hWnd, kSpinUpTimer);
    Pump();
    EXPECT_EQ(f->GetValue(), 3);
    m_dialog.events.clear();
    PostMouse(&f->m_button1, WM_LBUTTONUP, 2, 2);
    Pump();
    EXPECT_EQ(AfxGetTimerPeriod(f->m_hWnd, kSpinUpTimer), 0u);
    EXPECT_EQ(m_dialog.Codes(1001), (std::vector<UINT>{CCN_ENDCHANGE}));

    PostMouse(&f->m_button2, WM_LBUTTONDOWN, 2, 2);
    PostMouse(&f->m_button2, WM_LBUTTONUP, 2, 2);
    Pump();
    EXPECT_EQ(f->GetValue(), 2);
}

TEST_F(EditCtrlTest, AVerticalDragStepsOnlyPastOnePixel)
{
    CEditCtrl* f = Field(1003);
    CNumEdit& e = f->m_edit;
    PostMouse(&e, WM_LBUTTONDOWN, 5, 0);
    PostMouse(&e, WM_MOUSEMOVE, 8, 3);  // inside: selects text
    Pump();
    EXPECT_TRUE(m_dialog.events.empty());
    PostMouse(&e, WM_MOUSEMOVE, 5, -1);  // leaves: the drag begins
    PostMouse(&e, WM_MOUSEMOVE, 5, -1);  // one pixel from the press: nothing
    Pump();
    EXPECT_EQ(f->GetValue(), 0);
    EXPECT_EQ(m_dialog.Codes(1003), (std::vector<UINT>{CCN_BEGINCHANGE}));
    PostMouse(&e, WM_MOUSEMOVE, 5, -2);  // two pixels up: one step
    Pump();
    EXPECT_EQ(f->GetValue(), 1);
    PostMouse(&e, WM_MOUSEMOVE, 5, 40);  // far down: still one step
    Pump();
    EXPECT_EQ(f->GetValue(), 0);
    m_dialog.events.clear();
    PostMouse(&e, WM_LBUTTONUP, 5, 40);
    Pump();
    EXPECT_EQ(m_dialog.Codes(1003), (std::vector<UINT>{CCN_ENDCHANGE}));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(EditCtrlTest, LeavingAfterAnEditCommitsEachTimeButNotAfterEnter)
{
    CEditCtrl* f = Field(1003);
    CWnd* other = m_dialog.GetDlgItem(1004);
    f->m_edit.SetFocus();
    TypeChars(&f->m_edit, "5");
    m_dialog.events.clear();
    other->SetFocus();
    f->m_edit.SetFocus();
    other->SetFocus();
    EXPECT_EQ(m_dialog.Codes(1003), (std::vector<UINT>{CCN_ENDCHANGE, CCN_ENDCHANGE}));

    f->m_edit.SetFocus();
    TypeChars(&f->m_edit, "6");
    PressKey(&f->m_edit, VK_RETURN);
    m_dialog.events.clear();
    other->SetFocus();
    EXPECT_TRUE(m_dialog.Codes(1003).empty());
}

// An emptied field ended with Return or by leaving it keeps the number it had, and what followed
// the typing (an effect changed with each key) is told that number again before the end: the
// field and the project it shows agree, and the edit ends where it began.
TEST_F(EditCtrlTest, AnEmptiedFieldEndsAtItsNumberAndTellsWhatFollowedTheTyping)
{
    CEditCtrl* f = Field(1003);
    CWnd* other = m_dialog.GetDlgItem(1004);
    const struct {
        const char* end;
        std::function<void()> make;
    } ends[] = {
        {"Return", [&] { PressKey(&f->m_edit, VK_RETURN); }},
        {"leaving", [&] {
             other->SetFocus();
             Pump();
         }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.end);
        f->SetRange(1, 10);
        f->SetValue(7);
        f->m_edit.SetFocus();
        f->m_edit.SetSel(0, -1);
        TypeChars(&f->m_edit, "\b");
        ASSERT_EQ(Text(1003), "");
        ASSERT_FALSE(m_dialog.changed.empty());
        m_dialog.events.clear();
        m_dialog.changed.clear();
        m_dialog.ended.clear();
        e.make();
        EXPECT_EQ(Text(1003), "7");
        EXPECT_EQ(m_dialog.Codes(1003), (std::vector<UINT>{CCN_CHANGE, CCN_ENDCHANGE}));
        EXPECT_EQ(m_dialog.changed, std::vector<double>{7});
        EXPECT_EQ(m_dialog.ended, std::vector<double>{7});
        other->SetFocus();
        Pump();
    }
}

namespace {

std::vector<std::string> g_frameCommands;

class UndoFrame : public CFrameWnd {
protected:
    afx_msg void OnUndo() { g_frameCommands.push_back("undo"); }
    afx_msg void OnRedo() { g_frameCommands.push_back("redo"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(UndoFrame, CFrameWnd)
    ON_COMMAND(ID_EDIT_UNDO, OnUndo)
    ON_COMMAND(ID_EDIT_REDO, OnRedo)
END_MESSAGE_MAP()

}  // namespace

// A number field on a page of the main window keeps Ctrl+Z and Ctrl+Y only while it holds a
// change of the user's that is not committed yet. Before any typing, after Return and after the
// focus left it and came back (an export's dialogs came and went), they are the window's Edit >
// Undo and Redo.
TEST_F(EditCtrlTest, CtrlZAndCtrlYAreTheWindowsUndoAndRedoOnceTheFieldHoldsNoUncommittedChange)
{
    auto* frame = new UndoFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 300}));
    const ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO}, {FVIRTKEY | FCONTROL, 'Y', ID_EDIT_REDO}};
    frame->m_hAccelTable = CreateAcceleratorTable(keys, 2);
    CEditCtrl field;
    ASSERT_TRUE(field.Create(0x0400, RECT{10, 10, 110, 34}, frame, 7));
    CEdit other;
    ASSERT_TRUE(other.Create(WS_VISIBLE, RECT{10, 50, 110, 74}, frame, 8));
    frame->ShowWindow(SW_SHOW);
    Pump();
    const auto ctrl = [&](UINT key) {
        g_frameCommands.clear();
        SetKeyStateOverride(VK_CONTROL, true);
        PressKey(&field.m_edit, key);
        ClearKeyStateOverrides();
        return g_frameCommands;
    };
    using Commands = std::vector<std::string>;
    const Commands window{"undo"}, none;
    field.m_edit.SetFocus();
    EXPECT_EQ(ctrl('Z'), window) << "nothing typed yet";
    TypeChars(&field.m_edit, "30");
    EXPECT_EQ(ctrl('Z'), none) << "typing not committed";
    EXPECT_EQ(ctrl('Y'), none) << "typing not committed";
    PressKey(&field.m_edit, VK_RETURN);
    EXPECT_EQ(field.GetValue(), 30);
    EXPECT_EQ(ctrl('Z'), window) << "after Return";
    EXPECT_EQ(ctrl('Y'), Commands{"redo"}) << "after Return";
    TypeChars(&field.m_edit, "5");
    other.SetFocus();
    field.m_edit.SetFocus();
    Pump();
    EXPECT_EQ(field.GetValue(), 305);
    EXPECT_EQ(ctrl('Z'), window) << "after the focus left and came back";
    DestroyAcceleratorTable(frame->m_hAccelTable);
    frame->m_hAccelTable = nullptr;
    field.DestroyWindow();
    other.DestroyWindow();
    frame->DestroyWindow();
    Pump();
}

// What a user expects of the field's selection: entering it with the mouse selects the number,
// so that what is typed replaces it; a double or triple click and Ctrl+A select it as well;
// a click in the field that already has the focus only places the caret.
TEST_F(EditCtrlTest, TheMouseAndCtrlASelectTheWholeNumber)
{
    enum class Gesture { ClickFromOutside, ClickInside, DoubleClick, TripleClick, TripleClickReadLate, ThirdClickMadeLate, CtrlA };
    struct Case {
        const char* name;
        Gesture gesture;
        bool wholeSelected;
    };
    const Case cases[] = {
        {"a click that gives the focus", Gesture::ClickFromOutside, true},
        {"a click in the focused field", Gesture::ClickInside, false},
        {"a double click", Gesture::DoubleClick, true},
        {"a triple click", Gesture::TripleClick, true},
        // A busy program reads the third press of a quick triple click after the double click
        // time has passed: it still counts, by when it was made.
        {"a triple click read late", Gesture::TripleClickReadLate, true},
        {"a third click made after the double click time", Gesture::ThirdClickMadeLate, false},
        {"Ctrl+A", Gesture::CtrlA, true},
    };
    CEditCtrl* f = Field(1003);
    CNumEdit& e = f->m_edit;
    CWnd* other = m_dialog.GetDlgItem(1004);
    int x = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->SetFormat(10, 2);
        f->SetValue(-3.5);
        ASSERT_EQ(Text(1003), "-3.50");
        if (c.gesture == Gesture::ClickFromOutside) {
            other->SetFocus();
        } else {
            // In the field already, and used: the caret at the end.
            e.SetFocus();
            PressKey(&e, VK_END);
        }
        Pump();
        // Each case presses somewhere else, so that its clicks never join the last case's.
        x += 12;
        auto press = [&](UINT message) {
            PostMouse(&e, message, x, 4);
            PostMouse(&e, WM_LBUTTONUP, x, 4);
        };
        switch (c.gesture) {
        case Gesture::ClickFromOutside:
        case Gesture::ClickInside: press(WM_LBUTTONDOWN); break;
        case Gesture::DoubleClick:
            press(WM_LBUTTONDOWN);
            press(WM_LBUTTONDBLCLK);
            break;
        case Gesture::TripleClick:
            press(WM_LBUTTONDOWN);
            press(WM_LBUTTONDBLCLK);
            press(WM_LBUTTONDOWN);
            break;
        case Gesture::TripleClickReadLate:
        case Gesture::ThirdClickMadeLate: {
            const auto made = static_cast<DWORD>(GetTickCount());
            press(WM_LBUTTONDOWN);
            press(WM_LBUTTONDBLCLK);
            Pump();
            // The wait lets the toolkit run its timers too, the edit's own triple click timer among them.
            PumpUntil([] { return false; }, static_cast<int>(GetDoubleClickTime()) + 200);
            const DWORD third = c.gesture == Gesture::TripleClickReadLate ? made + 20 : static_cast<DWORD>(GetTickCount());
            PostInputMessage(e.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 4), third);
            PostInputMessage(e.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, 4), third);
            break;
        }
        case Gesture::CtrlA:
            SetKeyStateOverride(VK_CONTROL, true);
            PostMessage(e.m_hWnd, WM_KEYDOWN, 'A', 1);
            PostMessage(e.m_hWnd, WM_CHAR, 0x01, 1);
            PostMessage(e.m_hWnd, WM_KEYUP, 'A', 1);
            break;
        }
        Pump();
        ClearKeyStateOverrides();
        EXPECT_EQ(CWnd::GetFocus(), &e);
        int start = -1, end = -1;
        e.GetSel(start, end);
        if (c.wholeSelected) {
            EXPECT_EQ(start, 0);
            EXPECT_EQ(end, 5);
            // Typing replaces the number; the control character of Ctrl+A was not typed.
            TypeChars(&e, "7");
            EXPECT_EQ(Text(1003), "7");
        } else {
            EXPECT_EQ(start, end);
            EXPECT_EQ(Text(1003), "-3.50");
        }
        other->SetFocus();
        Pump();
    }
}

TEST_F(EditCtrlTest, RangeAndFormatChangeNothingUntilTheValueIsSetAgain)
{
    CEditCtrl* f = Field(1003);
    f->SetValue(500);
    f->SetRange(0, 100);
    f->SetFormat(10, 2);
    EXPECT_EQ(f->GetValue(), 500);
    EXPECT_EQ(Text(1003), "500");
    f->SetValue(f->GetValue());
    EXPECT_EQ(Text(1003), "100.00");
}

TEST_F(EditCtrlTest, LayoutFollowsTheStyle)
{
    const RECT client{0, 0, 100, 24};
    const auto spin = CEditCtrl::ComputeLayout(client, ECS_BUTTONS | ECS_SPIN | ECS_SUNKEN);
    // Inset 2, 2, 3, 3: h = 19, k = 13.
    EXPECT_EQ(CRect(spin.edit), CRect(2, 2, 84, 21));
    EXPECT_EQ(CRect(spin.button1), CRect(85, 2, 96, 10));
    EXPECT_EQ(CRect(spin.button2), CRect(85, 12, 96, 20));
    const auto drop = CEditCtrl::ComputeLayout(client, ECS_BUTTONS | ECS_FRAME);
    // Inset 1: h = 22, k = 15.
    EXPECT_FALSE(drop.hasButton2);
    EXPECT_EQ(CRect(drop.button1), CRect(85, 1, 98, 22));
    const auto dial = CEditCtrl::ComputeLayout(client, ECS_DIAL | ECS_BUTTONS);
    EXPECT_FALSE(dial.hasButton1);
    EXPECT_EQ(CRect(dial.edit), CRect(0, 0, 74, 24));
    EXPECT_EQ(CRect(dial.dial), CRect(74, -3, 102, 27));
    // A tall field keeps 7 pixels above and below; a low one (12 dialog units, sunken) takes the
    // whole height, as a field without a dial.
    struct Case { int height; DWORD style; CRect edit; };
    for (const Case& c : {Case{40, ECS_DIAL, CRect(0, 7, 58, 33)}, Case{20, ECS_DIAL | ECS_SUNKEN, CRect(2, 2, 80, 17)},
                          Case{10, ECS_DIAL, CRect(0, 0, 88, 10)}}) {
        const auto low = CEditCtrl::ComputeLayout(CRect(0, 0, 100, c.height), c.style);
        EXPECT_EQ(CRect(low.edit), c.edit) << c.height;
    }
}

// A low field beside a dial (13 dialog units, as on the shadow page and in Grab Frames) is as
// high as a field with spin buttons, its digits as large, its sunken border goes round it, and
// the dial is drawn.
TEST_F(EditCtrlTest, ALowFieldBesideADialKeepsItsBorderAndItsHeight)
{
    CEditCtrl* dial = Field(1005);
    ASSERT_NE(dial, nullptr);
    CRect edit, spinEdit;
    dial->m_edit.GetWindowRect(&edit);
    dial->ScreenToClient(&edit);
    Field(1001)->m_edit.GetWindowRect(&spinEdit);
    EXPECT_EQ(edit.Height(), spinEdit.Height());
    const QImage picture = dial->Impl()->outer->grab().toImage();
    const int x = edit.left + 4;
    ASSERT_GE(edit.top, 2);
    EXPECT_EQ(picture.pixel(x, edit.top - 2) & 0xFFFFFFu, 0x989898u) << "no border above the field";
    EXPECT_EQ(picture.pixel(x, edit.top - 1) & 0xFFFFFFu, 0x000000u) << "no border above the field";
    EXPECT_EQ(picture.pixel(x, edit.bottom + 1) & 0xFFFFFFu, 0xC0C0C0u) << "no border below the field";
    // The dial beside it shows the value's angle.
    const auto dialPart = [&](double value) {
        dial->SetValue(value);
        const QImage shown = dial->Impl()->outer->grab().toImage();
        return shown.copy(edit.right + 3, 0, shown.width() - edit.right - 3, shown.height());
    };
    EXPECT_NE(dialPart(45), dialPart(200)) << "the dial shows no angle";
}

TEST_F(EditCtrlTest, TheDropDownButtonOpensTheSliderPopup)
{
    CEditCtrl* f = Field(1002);
    ASSERT_TRUE(f->m_button1.GetSafeHwnd());
    EXPECT_FALSE(f->m_button2.GetSafeHwnd());
    CModalScript::Push(ModalKind::Dialog, IDCANCEL);  // closed again at once
    PostMouse(&f->m_button1, WM_LBUTTONDOWN, 2, 2);
    Pump();
    EXPECT_EQ(f->GetValue(), 0);
    PostMouse(&f->m_button1, WM_LBUTTONUP, 2, 2);
    Pump();
    EXPECT_EQ(f->GetValue(), 0);
    EXPECT_TRUE(m_dialog.Codes(1002).empty());
    ASSERT_EQ(CModalScript::Records(ModalKind::Dialog).size(), 1u);
    EXPECT_EQ(CModalScript::Records(ModalKind::Dialog)[0].flags, 1424u);
}
