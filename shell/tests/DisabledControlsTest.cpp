// A greyed control takes no input: a click aimed at it through the window system changes nothing
// (its value, the keyboard, the mouse capture, the project) and the program's loop is idle again
// at once. Clicks go in as the mouse sends them: through Qt's window system to the widget under
// the pointer, and the program reads what they post with its own loop.

#include "model/Comandmanger.h"
#include "model/Scene.h"
#include "panels/AnimateBtn.h"
#include "panels/ArrowButton.h"
#include "panels/AttributePanel.h"
#include "panels/BmpBtn.h"
#include "panels/ColorTextureDlg.h"
#include "panels/FavoriteFillDlg.h"
#include "panels/EditCtrl.h"
#include "panels/GlobalInfoDlg.h"
#include "panels/NumEdit.h"
#include "panels/TransformPage.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TabCtrl.h"
#include "platform/TestFolder.h"
#include "platform/WndImpl.h"
#include "platform/tests/ChildProcess.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/ProgramRun.h"
#include "shell/tests/ProgramWindowTest.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Reads what waits in the program's queue as its loop does. True once nothing more comes; false
// when input was still coming back at the deadline (a loop that never lets the queue go idle,
// maybe inside a handler's own loop): a timer then clears the queue and the capture, so that
// the test can go on and end.
bool LoopComesBack()
{
    bool hung = false;
    QObject timers;
    QTimer::singleShot(child_process::ScaledDeadline(3000), &timers, [&hung] {
        hung = true;
        ::ReleaseCapture();
        ResetMessageQueue();
    });
    MSG msg;
    while (!hung) {
        bool waiting = false;
        for (int round = 0; round < 3 && !waiting; ++round) {
            QCoreApplication::processEvents();
            waiting = PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        }
        if (!waiting) break;
        AfxPumpMessage();
    }
    return !hung;
}

QWidget* WidgetOf(CWnd* wnd) { return wnd && wnd->Impl() ? wnd->Impl()->client.data() : nullptr; }

enum class Press { Click, DoubleClick, RightClick };
const char* NameOf(Press p) { return p == Press::Click ? "a click" : p == Press::DoubleClick ? "a double click" : "a right click"; }

// The mouse at the middle of a window's widget, as the window system delivers it.
void PressAt(CWnd* wnd, Press press)
{
    QWidget* w = WidgetOf(wnd);
    QWindow* window = w->window()->windowHandle();
    const QPoint at = w->mapTo(w->window(), w->rect().center());
    if (press == Press::DoubleClick) QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    else QTest::mouseClick(window, press == Press::RightClick ? Qt::RightButton : Qt::LeftButton, {}, at);
}

// What a click could change in a control of one of the kinds whose input goes through their
// window procedure.
std::string StateOf(CWnd* wnd)
{
    std::string state = wnd->GetWindowText();
    if (auto* b = dynamic_cast<CBmpBtn*>(wnd)) state += " checked " + std::to_string(b->GetCheck());
    if (auto* b = dynamic_cast<CAnimateBtn*>(wnd)) state += " toggled " + std::to_string(b->GetToggled());
    if (auto* b = dynamic_cast<CArrowButton*>(wnd)) state += " open " + std::to_string(b->m_popupOpen);
    return state;
}

std::string KindOf(CWnd* wnd)
{
    if (dynamic_cast<CNumEdit*>(wnd)) return "number field";
    if (dynamic_cast<CBmpBtn*>(wnd)) return "picture button";
    if (dynamic_cast<CAnimateBtn*>(wnd)) return "toggle button";
    if (dynamic_cast<CArrowButton*>(wnd)) return "arrow button";
    return typeid(*wnd).name();
}

// Every shown control under `root` whose input goes through its window procedure.
void CollectRouted(CWnd* root, std::vector<CWnd*>& out)
{
    for (CWnd* c : root->GetChildren()) {
        if (!c->IsWindowVisible()) continue;
        if (c->Impl() && c->Impl()->routedInput) out.push_back(c);
        CollectRouted(c, out);
    }
}

} // namespace

struct DisabledControlsTest : ProgramWindowTest {
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(StartAtScreenSize());
    }
    void SelectNothing()
    {
        GetScene().SelectNone();
        GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
        PumpWaitingMessages();
    }

    // Presses the mouse on a greyed control: the loop comes back, the control neither changes nor
    // takes the keyboard or the capture, and the project is as it was.
    void ExpectNoInput(CWnd* control, Press press, const std::string& what)
    {
        SCOPED_TRACE(what + ", " + NameOf(press));
        // The window is active before the press, which would otherwise activate it and give the
        // keyboard to the control that last had it there.
        QWidget* top = WidgetOf(control)->window();
        top->activateWindow();
        PumpUntil([top] { return QApplication::activeWindow() == top; }, 2000);
        ASSERT_TRUE(LoopComesBack());
        const std::string before = StateOf(control);
        const bool modified = GetScene().GetModifiedFlag();
        const bool canUndo = GetComandManager().CanUndo();
        PressAt(control, press);
        ASSERT_TRUE(LoopComesBack()) << "the program's loop did not come back";
        EXPECT_EQ(StateOf(control), before);
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_NE(::GetFocus(), control->m_hWnd) << "the greyed control took the keyboard";
        EXPECT_EQ(GetScene().GetModifiedFlag(), modified);
        EXPECT_EQ(GetComandManager().CanUndo(), canUndo);
    }
};

// With nothing selected the transform page is grey: a click in its "End" field does nothing.
TEST_F(DisabledControlsTest, AClickInTheGreyedEndFieldDoesNothing)
{
    Start();
    ASSERT_NE(Panel(), nullptr);
    int transform = 0;
    while (transform < Panel()->GetPageCount() && !dynamic_cast<CTransformPage*>(Panel()->GetPageAt(transform))) ++transform;
    ASSERT_LT(transform, Panel()->GetPageCount());
    Panel()->SetPage(transform);
    SelectNothing();
    auto* end = dynamic_cast<CEditCtrl*>(Panel()->GetPageAt(transform)->GetDlgItem(762));
    ASSERT_NE(end, nullptr);
    ASSERT_TRUE(end->IsWindowVisible());
    ASSERT_FALSE(end->IsWindowEnabled()) << "the page is not grey with nothing selected";
    for (Press p : {Press::Click, Press::DoubleClick, Press::RightClick}) {
        ExpectNoInput(&end->m_edit, p, "End");
        if (HasFatalFailure()) return;
    }
}

// "Global info" with "Infinite loop" ticked greys its "Loop Count": a click there does nothing,
// and the dialog still answers its buttons.
TEST_F(DisabledControlsTest, AClickInTheGreyedLoopCountDoesNothing)
{
    Start();
    bool checked = false;
    ModalAnswer answer;
    answer.result = IDCANCEL;
    answer.act = [&](CWnd* dialog) {
        dialog->SendDlgItemMessage(CGlobalInfoDlg::IDC_INFINITE, BM_SETCHECK, BST_CHECKED, 0);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CGlobalInfoDlg::IDC_INFINITE, BN_CLICKED), 0);
        dialog->ShowWindow(SW_SHOW);
        auto* loop = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CGlobalInfoDlg::IDC_LOOP));
        checked = true;
        ASSERT_NE(loop, nullptr);
        ASSERT_FALSE(loop->IsWindowEnabled());
        for (Press p : {Press::Click, Press::DoubleClick}) {
            ExpectNoInput(&loop->m_edit, p, "Loop Count");
            if (HasFatalFailure()) return;
        }
    };
    CModalScript::Push(ModalKind::Dialog, answer);
    frame->SendMessage(WM_COMMAND, 1607, 0);
    PumpWaitingMessages();
    EXPECT_TRUE(checked) << "\"Global info\" did not open";
}

// Every control of the attribute panel's pages and the colour window whose input goes through
// its window procedure (number fields, their arrows, picture and toggle buttons), greyed and
// pressed: none takes the press.
TEST_F(DisabledControlsTest, NoGreyedControlTakesAPress)
{
    Start();
    ASSERT_NE(Panel(), nullptr);
    std::map<std::string, int> kinds;
    auto walk = [&](const std::function<CWnd*()>& root, const std::string& where) {
        std::vector<CWnd*> controls;
        CollectRouted(root(), controls);
        for (CWnd* c : controls) {
            // A number field's edit and arrows grey with the field, as the program greys them.
            CWnd* greyed = dynamic_cast<CEditCtrl*>(c->GetParent()) ? c->GetParent() : c;
            const bool wasEnabled = greyed->IsWindowEnabled();
            greyed->EnableWindow(FALSE);
            ++kinds[KindOf(c)];
            ExpectNoInput(c, Press::Click, where + ", " + KindOf(c) + " " + std::to_string(c->GetDlgCtrlID()));
            if (wasEnabled) greyed->EnableWindow(TRUE);
            if (HasFatalFailure()) return;
        }
    };
    for (int page = 0; page < Panel()->GetPageCount(); ++page) {
        Panel()->SetPage(page);
        PumpWaitingMessages();
        walk([this, page] { return static_cast<CWnd*>(Panel()->GetPageAt(page)); }, "attribute page " + std::to_string(page));
    }
    CColorTextureDlg& colours = GetColorTextureDlg();
    ASSERT_TRUE(colours.GetSafeHwnd());
    colours.ShowWindow(SW_SHOW);
    auto* tabs = dynamic_cast<CTabCtrl*>(colours.GetDlgItem(CColorTextureDlg::kTabId));
    ASSERT_NE(tabs, nullptr);
    for (int tab = 0; tab < tabs->GetItemCount(); ++tab) {
        colours.ShowPage(CFillStyle::kColor + tab);
        PumpWaitingMessages();
        walk([&colours] { return static_cast<CWnd*>(colours.CurrentPage()); }, "colour window tab " + std::to_string(tab));
    }
    std::string met;
    for (const auto& [kind, count] : kinds) met += kind + ": " + std::to_string(count) + "; ";
    std::printf("greyed and pressed: %s\n", met.c_str());
    for (const char* kind : {"number field", "arrow button", "picture button"}) EXPECT_GT(kinds[kind], 0) << kind;
}
