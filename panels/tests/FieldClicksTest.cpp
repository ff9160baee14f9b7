// A number field clicked through the toolkit's own road, as the X server's presses reach the
// program: the toolkit makes the second press of a quick pair a double click, and the control's
// window procedure reads the messages the presses were turned into.
#include "ControlTestSupport.h"

#include "panels/EditCtrl.h"
#include "platform/Messages.h"
#include "platform/QtBridge.h"
#include "platform/WinUser.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

// The toolkit's entry for a mouse event of the window system, delivered at once (its test
// library's road; the window system interface's header is private to the toolkit).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                                      Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);

namespace {

const char* kScript = R"(
9311 DIALOG 0, 0, 200, 60
STYLE WS_POPUP | WS_CAPTION
CAPTION "Clicks"
FONT 8, "Verdana"
BEGIN
    CONTROL "", 1001, "EditCtrl", 0x0500 | WS_TABSTOP, 7, 7, 60, 14
    EDITTEXT 1002, 90, 7, 40, 14
END
)";

class FieldClicksTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        LoadScript(kScript);
        ASSERT_TRUE(m_dialog.Create(9311));
        m_dialog.ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        ControlTest::TearDown();
    }

    CRecorderDialog m_dialog{9311};
};

}  // namespace

// A quick triple click selects the whole number, whether the program reads the six events
// together (a busy program; xdotool's presses and releases then carry one time stamp) or each as
// it comes, with the focus in the field already or elsewhere before. The toolkit turns the second
// press into a double click and the third back into a press.
TEST_F(FieldClicksTest, ATripleClickThroughTheToolkitSelectsTheNumber)
{
    struct Case {
        const char* name;
        bool focusInField;
        bool readOneByOne;
        int spacing;  // milliseconds between a press and its release
    };
    const Case cases[] = {
        {"read together, same time stamps, from another field", false, false, 0},
        {"read together, same time stamps, in the field", true, false, 0},
        {"read one by one, from another field", false, true, 12},
        {"read one by one, in the field", true, true, 12},
    };
    auto* field = dynamic_cast<CEditCtrl*>(m_dialog.GetDlgItem(1001));
    ASSERT_NE(field, nullptr);
    CNumEdit& e = field->m_edit;
    CWnd* other = m_dialog.GetDlgItem(1002);
    QWidget* top = AfxClientWidget(m_dialog.m_hWnd)->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr);
    QWidget* edit = AfxClientWidget(e.m_hWnd);
    int time = 100000;
    int x = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->SetFormat(10, 1);
        field->SetValue(80);
        ASSERT_EQ(e.GetWindowText(), "80.0");
        if (c.focusInField) {
            e.SetFocus();
            PressKey(&e, VK_END);
        } else {
            other->SetFocus();
        }
        Pump();
        // Each case clicks elsewhere and later, so that its clicks never join the last case's.
        x += 5;
        time += 5000;
        const QPoint local = edit->mapTo(top, QPoint(x, 4));
        const QPoint global = top->mapToGlobal(local);
        auto send = [&](bool down) {
            qt_handleMouseEvent(window, local, global, down ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
                                down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, Qt::NoModifier, time);
            if (c.readOneByOne) Pump();
        };
        for (int click = 0; click < 3; ++click) {
            send(true);
            time += c.spacing;
            send(false);
        }
        Pump();
        EXPECT_EQ(CWnd::GetFocus(), &e);
        int start = -1, end = -1;
        e.GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 4);
        TypeChars(&e, "180");
        EXPECT_EQ(e.GetWindowText(), "180");
        other->SetFocus();
        Pump();
    }
}
