#include "platform/Bitmap.h"
#include "platform/Button.h"
#include "platform/CaptionFrame.h"
#include "platform/ComboBox.h"
#include "platform/ControlWidgets.h"
#include "platform/Dialog.h"
#include "platform/Edit.h"
#include "platform/FieldTyping.h"
#include "platform/ImageList.h"
#include "platform/ListBox.h"
#include "platform/ListCtrl.h"
#include "platform/Messages.h"
#include "platform/ModalOwner.h"
#include "platform/ModalScript.h"
#include "platform/QtBridge.h"
#include "platform/SliderCtrl.h"
#include "platform/SpinButtonCtrl.h"
#include "platform/TabCtrl.h"
#include "platform/TreeCtrl.h"
#include "platform/WndImpl.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractSlider>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QApplication>
#include <QWindow>
#include <QStyle>
#include <QTabBar>
#include <QLabel>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* kScript = R"(
#define IDD_SAMPLE 9001
#define IDC_NAME 1001
IDD_SAMPLE DIALOG 0, 0, 220, 200
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Sample Settings"
FONT 8, "MS Shell Dlg"
BEGIN
    LTEXT           "&Name:", IDC_STATIC, 7, 9, 30, 8
    EDITTEXT        IDC_NAME, 40, 7, 100, 14, ES_AUTOHSCROLL
    COMBOBOX        1002, 40, 25, 100, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    LISTBOX         1003, 150, 7, 60, 40, LBS_NOTIFY | WS_VSCROLL
    AUTOCHECKBOX    "Loop", 1004, 7, 45, 50, 10
    AUTORADIOBUTTON "Fast", 1005, 7, 58, 40, 10, WS_GROUP
    AUTORADIOBUTTON "Slow", 1006, 50, 58, 40, 10
    CONTROL         "", 1007, "msctls_trackbar32", TBS_HORZ | WS_TABSTOP, 7, 72, 100, 15
    EDITTEXT        1008, 120, 72, 40, 14, ES_NUMBER
    CONTROL         "", 1009, "msctls_updown32", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, 160, 72, 10, 14
    CONTROL         "", 1010, "SysTabControl32", 0, 7, 92, 100, 20
    CONTROL         "", 1011, "SysTreeView32", TVS_HASLINES | WS_BORDER, 7, 115, 100, 40
    CONTROL         "", 1012, "SysListView32", LVS_REPORT | WS_BORDER, 110, 115, 100, 40
    EDITTEXT        1013, 7, 160, 100, 30, ES_MULTILINE | ES_WANTRETURN
    DEFPUSHBUTTON   "OK", IDOK, 110, 180, 50, 14
    PUSHBUTTON      "Cancel", IDCANCEL, 163, 180, 50, 14
END
9002 DIALOG 0, 0, 120, 120
STYLE WS_POPUP
FONT 8, "MS Shell Dlg"
BEGIN
    LTEXT           "", 1101, 0, 0, 120, 40, NOT WS_VISIBLE
    LTEXT           "Label", 1102, 0, 40, 60, 40
    LTEXT           "Link", 1103, 60, 40, 60, 40, SS_NOTIFY
    CONTROL         "", 1104, "Static", SS_BLACKFRAME, 0, 80, 120, 40
END
9003 DIALOG 0, 0, 100, 60
STYLE WS_CHILD | WS_CAPTION
CAPTION "Pal Edit"
FONT 8, "MS Shell Dlg"
BEGIN
    LTEXT           "Inside", 1201, 0, 0, 40, 10
END
9004 DIALOG 0, 0, 240, 120
STYLE WS_POPUP
FONT 8, "Verdana"
BEGIN
    AUTORADIOBUTTON "Drag rectangle on the selected object to create enlarge lens", 1301, 4, 4, 108, 30, WS_GROUP | BS_MULTILINE
    AUTORADIOBUTTON "Drag rectangle on the selected object to create enlarge lens", 1302, 120, 4, 108, 30
    AUTOCHECKBOX    "Hold the key and drag the mouse on the canvas", 1303, 4, 40, 108, 30, BS_MULTILINE
    AUTOCHECKBOX    "Hold the key and drag the mouse on the canvas", 1304, 120, 40, 108, 30
    PUSHBUTTON      "Delete the selected lens and its keys", 1305, 4, 76, 108, 30, BS_MULTILINE
    PUSHBUTTON      "Delete the selected lens and its keys", 1306, 120, 76, 108, 30
END
9005 DIALOG 0, 0, 200, 60
STYLE WS_POPUP
FONT 8, "MS Shell Dlg"
BEGIN
    LTEXT           "Eye && Light Position", 1401, 0, 0, 200, 10
    LTEXT           "&Name:", 1402, 0, 12, 200, 10
    LTEXT           "Fish & Chips", 1403, 0, 24, 200, 10, SS_NOPREFIX
END
9006 DIALOG 0, 0, 200, 60
STYLE WS_POPUP
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT           "jiggly quip jiggly quip jiggly quip jiggly quip jiggly quip jiggly quip jiggly", 1501, 0, 0, 150, 36
    LTEXT           "jiggly quip jiggly quip jiggly quip jiggly quip jiggly quip jiggly quip jiggly", 1502, 0, 40, 150, 16
END
)";

class SampleDialog : public CDialog {
public:
    SampleDialog() : CDialog(9001) {}
    std::vector<std::string> log;
    std::string name = "first";
    int loop = 1;
    // What the dialog answers to the tree's NM_RCLICK.
    int rightClickAnswer = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        auto* combo = static_cast<CComboBox*>(GetDlgItem(1002));
        combo->AddString("GIF");
        combo->AddString("AVI");
        auto* list = static_cast<CListBox*>(GetDlgItem(1003));
        list->AddString("one");
        list->AddString("two");
        auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(1009));
        spin->SetRange32(0, 10);
        spin->SetPos(3);
        auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(1010));
        tabs->InsertItem(0, "General");
        tabs->InsertItem(1, "Colors");
        auto* tree = static_cast<CTreeCtrl*>(GetDlgItem(1011));
        HTREEITEM root = tree->InsertItem("Scene");
        tree->InsertItem("Layer", root);
        auto* view = static_cast<CListCtrl*>(GetDlgItem(1012));
        view->InsertColumn(0, "Frame", LVCFMT_LEFT, 60);
        view->InsertItem(0, "Frame 1");
        view->InsertItem(1, "Frame 2");
        log.clear();
        return TRUE;
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, 1001, name);
        DDX_Check(dx, 1004, loop);
    }
    afx_msg void OnLoop() { log.push_back("clicked 1004"); }
    afx_msg void OnNameChange() { log.push_back("change 1001"); }
    afx_msg void OnFormat() { log.push_back("selchange 1002 " + std::to_string(static_cast<CComboBox*>(GetDlgItem(1002))->GetCurSel())); }
    afx_msg void OnList() { log.push_back("selchange 1003 " + std::to_string(static_cast<CListBox*>(GetDlgItem(1003))->GetCurSel())); }
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar)
    {
        if (code != SB_ENDSCROLL) log.push_back("hscroll " + std::to_string(reinterpret_cast<CWnd*>(bar)->GetDlgCtrlID()) + " " + std::to_string(static_cast<CSliderCtrl*>(GetDlgItem(1007))->GetPos()));
        (void)pos;
    }
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar)
    {
        if (code == SB_THUMBPOSITION) log.push_back("vscroll " + std::to_string(reinterpret_cast<CWnd*>(bar)->GetDlgCtrlID()) + " " + std::to_string(pos));
    }
    afx_msg void OnTab(NMHDR* nm, LRESULT*) { log.push_back("tab " + std::to_string(nm->idFrom) + " " + std::to_string(static_cast<CTabCtrl*>(GetDlgItem(1010))->GetCurSel())); }
    afx_msg void OnTreeRightClick(NMHDR*, LRESULT* result)
    {
        log.push_back("rclick");
        *result = rightClickAnswer;
    }
    afx_msg void OnTree(NMHDR* nm, LRESULT*)
    {
        auto* tv = reinterpret_cast<NMTREEVIEW*>(nm);
        log.push_back("tree " + static_cast<CTreeCtrl*>(GetDlgItem(1011))->GetItemText(tv->itemNew.hItem));
    }
    afx_msg void OnListView(NMHDR* nm, LRESULT*)
    {
        auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
        if (lv->uNewState & LVIS_SELECTED) log.push_back("listview " + std::to_string(lv->iItem));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SampleDialog, CDialog)
    ON_BN_CLICKED(1004, OnLoop)
    ON_EN_CHANGE(1001, OnNameChange)
    ON_CBN_SELCHANGE(1002, OnFormat)
    ON_LBN_SELCHANGE(1003, OnList)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_NOTIFY(TCN_SELCHANGE, 1010, OnTab)
    ON_NOTIFY(TVN_SELCHANGED, 1011, OnTree)
    ON_NOTIFY(NM_RCLICK, 1011, OnTreeRightClick)
    ON_NOTIFY(LVN_ITEMCHANGED, 1012, OnListView)
END_MESSAGE_MAP()

// A tree made by the program that keeps what its window procedure is given of the right button
// and of the context menu, with the point.
class MenuTree : public CTreeCtrl {
public:
    std::vector<std::string> log;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const char* name = message == WM_RBUTTONDOWN ? "down" : message == WM_RBUTTONUP ? "up" : message == WM_CONTEXTMENU ? "menu" : nullptr;
        if (name) log.push_back(std::string(name) + " " + std::to_string(GET_X_LPARAM(lParam)) + "," + std::to_string(GET_Y_LPARAM(lParam)));
        return CTreeCtrl::WindowProc(message, wParam, lParam);
    }
};

// A dialog that shows what is typed into its name field in its own words (upper case), as a
// number field shows "05" as "5", while it hears of the change.
class OwnWordsDialog : public SampleDialog {
protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 1001 && HIWORD(wParam) == EN_CHANGE) {
            const std::string text = GetDlgItemText(1001);
            std::string upper = text;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (upper != text) SetDlgItemText(1001, upper.c_str());
        }
        return SampleDialog::OnCommand(wParam, lParam);
    }
};

// The sample dialog run modally over an owner, with its own loop as the user meets it.
class Modal : public CDialog {
public:
    explicit Modal(CWnd* owner) : CDialog(9001, owner) {}
    bool EndsItself() const override { return true; }
};

struct DialogTest : ::testing::Test {
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(CResourceScript::Load(kScript, &error)) << error;
    }
    void SetUp() override { CModalScript::Reset(); }
    void TearDown() override { CModalScript::Reset(); }
};

TEST_F(DialogTest, ControlsSitAtTheTemplatePlacesInDialogUnitsOfItsFont)
{
    SampleDialog dlg;
    ASSERT_TRUE(dlg.Create(9001));
    const CSize units = CDialog::BaseUnitsFor(8, "MS Shell Dlg");
    EXPECT_EQ(dlg.GetBaseUnits(), units);
    EXPECT_GT(units.cx, 3);
    EXPECT_GT(units.cy, 8);
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Width(), (220 * units.cx + 2) / 4);
    // The template sizes the client area, which keeps its size once the frame is known.
    const CRect before = client;
    dlg.ShowWindow(SW_SHOW);
    PumpUntil([] { return false; }, 20);
    dlg.GetClientRect(&client);
    EXPECT_EQ(client, before);
    EXPECT_EQ(dlg.GetWindowText(), "Sample Settings");
    struct Place { int id; int x, y, cx, cy; };
    for (Place p : {Place{1001, 40, 7, 100, 14}, Place{1004, 7, 45, 50, 10}, Place{1007, 7, 72, 100, 15}, Place{IDOK, 110, 180, 50, 14}}) {
        CRect expected(p.x, p.y, p.x + p.cx, p.y + p.cy);
        dlg.MapDialogRect(&expected);
        CRect actual;
        dlg.GetDlgItem(p.id)->GetWindowRect(&actual);
        dlg.ScreenToClient(&actual);
        EXPECT_EQ(actual, expected) << p.id;
    }
    // The spin sits inside its buddy's right edge.
    CRect buddy, spin;
    dlg.GetDlgItem(1008)->GetWindowRect(&buddy);
    dlg.GetDlgItem(1009)->GetWindowRect(&spin);
    EXPECT_EQ(spin.left, buddy.right);
    EXPECT_EQ(static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(1009))->GetBuddy(), dlg.GetDlgItem(1008));
    EXPECT_EQ(dlg.GetDlgItemText(1008), "3");
    dlg.DestroyWindow();
}

TEST_F(DialogTest, EachControlNotifiesItsParentWithTheRightCode)
{
    SampleDialog dlg;
    ASSERT_TRUE(dlg.Create(9001));
    struct Case { std::function<void()> act; std::string expected; };
    const std::vector<Case> cases = {
        {[&] { ControlWidget<QAbstractButton>(dlg.GetDlgItem(1004))->click(); }, "clicked 1004"},
        {[&] { ControlWidget<QLineEdit>(dlg.GetDlgItem(1001))->setText("abc"); }, "change 1001"},
        {[&] { auto* c = ControlWidget<QComboBox>(dlg.GetDlgItem(1002)); c->setCurrentIndex(1); emit c->activated(1); }, "selchange 1002 1"},
        {[&] { ControlWidget<QListWidget>(dlg.GetDlgItem(1003))->setCurrentRow(1); }, "selchange 1003 1"},
        {[&] { ControlWidget<QAbstractSlider>(dlg.GetDlgItem(1007))->triggerAction(QAbstractSlider::SliderPageStepAdd); }, "hscroll 1007 20"},
        {[&] { ControlWidget<QWidget>(dlg.GetDlgItem(1009))->findChildren<QToolButton*>().front()->click(); }, "vscroll 1009 4"},
        {[&] { ControlWidget<QTabBar>(dlg.GetDlgItem(1010))->setCurrentIndex(1); }, "tab 1010 1"},
        {[&] { auto* t = ControlWidget<QTreeWidget>(dlg.GetDlgItem(1011)); t->setCurrentItem(t->topLevelItem(0)); }, "tree Scene"},
        {[&] { auto* v = ControlWidget<QAbstractItemView>(dlg.GetDlgItem(1012)); v->selectionModel()->select(v->model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows); }, "listview 1"},
    };
    for (const Case& c : cases) {
        dlg.log.clear();
        c.act();
        EXPECT_EQ(dlg.log, std::vector<std::string>{c.expected});
    }
    EXPECT_EQ(dlg.GetDlgItemText(1008), "4");
    // Radio buttons of a group exclude each other; changes made by the program do not notify.
    ControlWidget<QAbstractButton>(dlg.GetDlgItem(1005))->click();
    ControlWidget<QAbstractButton>(dlg.GetDlgItem(1006))->click();
    EXPECT_EQ(dlg.IsDlgButtonChecked(1005), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1006), 1u);
    dlg.log.clear();
    static_cast<CComboBox*>(dlg.GetDlgItem(1002))->SetCurSel(0);
    static_cast<CSliderCtrl*>(dlg.GetDlgItem(1007))->SetPos(50);
    static_cast<CTabCtrl*>(dlg.GetDlgItem(1010))->SetCurSel(0);
    EXPECT_TRUE(dlg.log.empty());
    dlg.DestroyWindow();
}

// What a press reaches: the dialog under a hidden control and under a plain label, a label
// with SS_NOTIFY itself, a button placed into a plain frame that button, and the frame beside
// the button the dialog.
class PressDialog : public CDialog {
public:
    PressDialog() : CDialog(9002) {}
    std::vector<std::string> log;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN) log.push_back("down");
        if (message == WM_COMMAND && HIWORD(wParam) == STN_CLICKED) log.push_back("clicked " + std::to_string(LOWORD(wParam)));
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

TEST_F(DialogTest, HiddenControlsStayHiddenAndPlainLabelsLetPressesThrough)
{
    PressDialog dlg;
    ASSERT_TRUE(dlg.Create(9002));
    dlg.ShowWindow(SW_SHOW);
    PumpUntil([] { return false; }, 20);
    EXPECT_FALSE(dlg.GetDlgItem(1101)->IsWindowVisible());
    EXPECT_EQ(dlg.GetDlgItem(1101)->GetStyle() & WS_VISIBLE, 0u);
    EXPECT_TRUE(dlg.GetDlgItem(1102)->IsWindowVisible());
    // A button of the frame's left half, as a tool list places its buttons into a frame.
    CWnd* frame = dlg.GetDlgItem(1104);
    CRect inFrame;
    frame->GetClientRect(&inFrame);
    CButton tool;
    ASSERT_TRUE(tool.Create("Tool", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                            CRect(0, 0, inFrame.Width() / 2, inFrame.Height()), frame, 1105));
    QObject::connect(ControlWidget<QAbstractButton>(&tool), &QAbstractButton::clicked, [&dlg] { dlg.log.push_back("tool"); });
    QWidget* top = AfxClientWidget(dlg.m_hWnd)->window();
    ASSERT_NE(top->windowHandle(), nullptr);
    // A click at the middle of the window (moved right by `shift`), as the system delivers it to
    // the dialog's window.
    auto click = [&](CWnd* window, int shift = 0) {
        CRect r;
        window->GetWindowRect(&r);
        const QPoint global(r.CenterPoint().x + shift, r.CenterPoint().y);
        const QPointF at = top->mapFromGlobal(global);
        dlg.log.clear();
        QMouseEvent press(QEvent::MouseButtonPress, at, QPointF(global), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(top->windowHandle(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, QPointF(global), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(top->windowHandle(), &release);
        PumpUntil([] { return false; }, 20);
    };
    struct Case { int id; std::vector<std::string> expected; int shift = 0; };
    const int quarter = inFrame.Width() / 4;
    for (const Case& c : {Case{1101, {"down"}}, Case{1102, {"down"}}, Case{1103, {"clicked 1103"}},
                          Case{1104, {"tool"}, -quarter}, Case{1104, {"down"}, quarter}}) {
        click(dlg.GetDlgItem(c.id), c.shift);
        EXPECT_EQ(dlg.log, c.expected) << c.id << " " << c.shift;
    }

    // A window inside a plain label takes the press itself (an option list's buttons sit in one).
    struct PressedWnd : CWnd {
        int downs = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_LBUTTONDOWN) ++downs;
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } inside;
    ASSERT_TRUE(inside.CreateEx(0, "AfxWnd", "", WS_CHILD | WS_VISIBLE, 2, 2, 20, 20, dlg.GetDlgItem(1102)->m_hWnd, 0));
    PumpUntil([] { return false; }, 20);
    click(&inside);
    EXPECT_EQ(inside.downs, 1);
    EXPECT_TRUE(dlg.log.empty());
    inside.DestroyWindow();
    tool.DestroyWindow();
    dlg.DestroyWindow();
}

// A child window with a caption draws its title bar above its client area, shows the text it is
// given, and moves within its parent when its title bar is dragged.
TEST_F(DialogTest, ACaptionedChildShowsItsTitleAndMovesByIt)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "AfxWnd", "Host", WS_POPUP, 0, 0, 400, 300, nullptr, 0));
    struct MovingDialog : CDialog {
        std::vector<CPoint> moves;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_MOVE) moves.emplace_back(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return CDialog::WindowProc(message, wParam, lParam);
        }
    } dlg;
    ASSERT_TRUE(dlg.Create(9003, &host));
    dlg.ShowWindow(SW_SHOW);
    host.ShowWindow(SW_SHOW);
    CRect client(0, 0, 100, 60), window, inside;
    dlg.MapDialogRect(&client);
    dlg.GetClientRect(&inside);
    dlg.GetWindowRect(&window);
    EXPECT_EQ(inside.Size(), client.Size()) << "the template gives the client area";
    EXPECT_GE(window.Height(), inside.Height() + 16) << "a title bar above it";
    auto* frame = dynamic_cast<CCaptionFrame*>(dlg.Impl()->outer.data());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Title().toStdString(), "Pal Edit");
    dlg.SetWindowText("Palette Total(16) Index(3)");
    EXPECT_EQ(frame->Title().toStdString(), "Palette Total(16) Index(3)");
    EXPECT_EQ(dlg.GetWindowText(), "Palette Total(16) Index(3)");

    // A drag of the title bar by (30, 20).
    const QPoint grab(20, 5), global = frame->mapToGlobal(grab);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(grab), QPointF(global), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(30, 20)), QPointF(global + QPoint(30, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(grab + QPoint(30, 20)), QPointF(global + QPoint(30, 20)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &release);
    EXPECT_EQ(frame->pos(), QPoint(30, 20));
    ASSERT_FALSE(dlg.moves.empty());
    EXPECT_EQ(dlg.moves.back(), CPoint(30, 20));
    dlg.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(DialogTest, AMultiLineEditGivesItsLinesWithCrLf)
{
    SampleDialog dlg;
    ASSERT_TRUE(dlg.Create(9001));
    auto* widget = ControlWidget<QPlainTextEdit>(dlg.GetDlgItem(1013));
    ASSERT_NE(widget, nullptr);
    dlg.SetDlgItemText(1013, "Hello\r\nWorld");
    EXPECT_EQ(widget->blockCount(), 2);
    EXPECT_EQ(dlg.GetDlgItemText(1013), "Hello\r\nWorld");
    // Lines typed into the widget come out the same way.
    widget->setPlainText(QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(dlg.GetDlgItemText(1013), "one\r\ntwo\r\n");
    EXPECT_EQ(dlg.GetDlgItem(1013)->GetWindowTextLength(), 10);
    dlg.DestroyWindow();
}

// A caption too long for its button: with BS_MULTILINE it wraps onto further lines and ends
// inside the button; without, it stays on one line and runs out at the right edge.
TEST_F(DialogTest, AMultiLineButtonWrapsItsCaptionWithinItsRectangle)
{
    CDialog dlg(9004);
    ASSERT_TRUE(dlg.Create(9004));
    dlg.ShowWindow(SW_SHOW);
    PumpUntil([] { return false; }, 20);
    struct Case {
        int id;
        bool multiLine;
    };
    for (const Case c : {Case{1301, true}, Case{1302, false}, Case{1303, true}, Case{1304, false}, Case{1305, true}, Case{1306, false}}) {
        SCOPED_TRACE(c.id);
        auto* button = ControlWidget<QAbstractButton>(dlg.GetDlgItem(c.id));
        ASSERT_NE(button, nullptr);
        const QImage shot = button->grab().toImage();
        // The caption's dark pixels, past a check or radio box and inside a push button's frame.
        const bool push = c.id >= 1305;
        const int left = push ? 4 : button->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
        int top = shot.height(), bottom = -1, right = -1;
        for (int y = 4; y < shot.height() - 4; ++y)
            for (int x = left; x < shot.width() - (push ? 4 : 0); ++x)
                if (qGray(shot.pixel(x, y)) < 110) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    right = std::max(right, x);
                }
        ASSERT_GE(bottom, top) << "no caption drawn";
        const int line = button->fontMetrics().height();
        if (c.multiLine) {
            EXPECT_GT(bottom - top + 1, line + line / 2) << "the caption did not wrap";
            EXPECT_LT(right, shot.width() - 3) << "the caption runs out of the button";
        } else {
            EXPECT_LE(bottom - top + 1, line);
        }
    }
    dlg.DestroyWindow();
}

TEST_F(DialogTest, ModalDialogReturnsTheScriptedButtonAfterItsDataExchange)
{
    struct Case { int button; const char* typed; int expected; const char* name; };
    for (Case c : {Case{IDOK, "second", IDOK, "second"}, Case{IDCANCEL, "ignored", IDCANCEL, "first"}}) {
        ModalAnswer answer;
        answer.result = c.button;
        answer.act = [&](CWnd* dialog) { dialog->SetDlgItemText(1001, c.typed); };
        CModalScript::Push(ModalKind::Dialog, answer);
        SampleDialog dlg;
        EXPECT_EQ(dlg.DoModal(), c.expected);
        EXPECT_EQ(dlg.name, c.name);
        EXPECT_EQ(dlg.m_hWnd, nullptr);
    }
    const auto records = CModalScript::Records(ModalKind::Dialog);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, "Sample Settings");
    EXPECT_EQ(records[0].flags, 9001u);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    for (int key : {VK_RETURN, VK_ESCAPE}) {
        SampleDialog dlg;
        ASSERT_TRUE(dlg.Create(9001));
        int ended = 0;
        // Modeless: EndDialog hides the dialog; read the result through the button pressed.
        MSG msg{};
        msg.hwnd = dlg.GetDlgItem(1001)->m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = static_cast<WPARAM>(key);
        EXPECT_TRUE(dlg.PreTranslateMessage(&msg));
        ended = dlg.IsWindowVisible() ? 0 : 1;
        EXPECT_EQ(ended, 1);
        dlg.DestroyWindow();
    }
}

// A dialog that runs its own modal loop (as on a display): the user's click on OK, which types
// a name first, ends the loop at once with that name, without waiting for some later input.
TEST_F(DialogTest, OkClickedInTheModalLoopEndsItAtOnceWithTheTypedText)
{
    class LoopingDialog : public SampleDialog {
    public:
        bool EndsItself() const override { return true; }
    };
    EnsureQtApplication();  // the timers need the application's event loop
    LoopingDialog dlg;
    QObject timers;  // its timers go with it
    const auto start = std::chrono::steady_clock::now();
    // The user's input arrives through Qt while the loop waits; a late message stands in for
    // whatever input would come next, so that a loop that missed the end does not hang here.
    QTimer::singleShot(200, &timers, [&] {
        static_cast<QLineEdit*>(dlg.GetDlgItem(1001)->Impl()->outer.data())->setText("typed");
        static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK)->Impl()->outer.data())->click();
    });
    QTimer::singleShot(8000, &timers, [&] {
        if (dlg.m_hWnd) dlg.PostMessage(WM_NULL);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(dlg.name, "typed");
    EXPECT_LT(took, std::chrono::seconds(4));
}

// The standard modal run disables the window that owns the dialog; a dialog that works beside
// the program leaves its owner usable (the user's click there still acts) while its loop runs.
// Either way the owner is enabled when the run ends.
TEST_F(DialogTest, ModalRunDisablesItsOwnerUnlessToldToLeaveItUsable)
{
    class OwnedLoopingDialog : public CDialog {
    public:
        explicit OwnedLoopingDialog(CWnd* owner) : CDialog(9001, owner) {}
        bool EndsItself() const override { return true; }
    };
    EnsureQtApplication();
    for (const bool usable : {false, true}) {
        SampleDialog owner;
        ASSERT_TRUE(owner.Create(9001));
        owner.ShowWindow(SW_SHOW);
        OwnedLoopingDialog dlg(&owner);
        std::optional<CModalOwnerUsable> leaveOwner;
        if (usable) leaveOwner.emplace(dlg);
        bool ownerEnabled = !usable, appModal = usable;
        QObject timers;
        QTimer::singleShot(100, &timers, [&] {
            ownerEnabled = owner.IsWindowEnabled();
            appModal = QApplication::activeModalWidget() != nullptr;
            // The user clicks a check box of the owner while the dialog is open.
            static_cast<QAbstractButton*>(owner.GetDlgItem(1004)->Impl()->outer.data())->click();
            dlg.EndDialog(IDOK);
        });
        QTimer::singleShot(8000, &timers, [&] {
            if (dlg.m_hWnd) dlg.PostMessage(WM_NULL);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        PumpWaitingMessages();
        EXPECT_EQ(ownerEnabled, usable);
        EXPECT_EQ(appModal, !usable);
        EXPECT_EQ(owner.log, usable ? std::vector<std::string>{"clicked 1004"} : std::vector<std::string>{});
        EXPECT_TRUE(owner.IsWindowEnabled());
        owner.DestroyWindow();
    }
}

// A command of the owner's menu waiting in the queue when a modal dialog comes up (the user chose
// two menu items in quick succession, the first of which opens the dialog) does not run inside
// the dialog's loop: it would act under the dialog, on what the dialog was opened for. An owner
// the dialog leaves usable still gets its commands.
TEST_F(DialogTest, TheOwnersMenuCommandsDoNotRunUnderItsModalDialog)
{
    class OwnedLoopingDialog : public CDialog {
    public:
        explicit OwnedLoopingDialog(CWnd* owner) : CDialog(9001, owner) {}
        bool EndsItself() const override { return true; }
    };
    EnsureQtApplication();
    for (const bool usable : {false, true}) {
        SampleDialog owner;
        ASSERT_TRUE(owner.Create(9001));
        owner.ShowWindow(SW_SHOW);
        OwnedLoopingDialog dlg(&owner);
        std::optional<CModalOwnerUsable> leaveOwner;
        if (usable) leaveOwner.emplace(dlg);
        // Chosen before the dialog came up, and (as a menu bar's action posts it) while it runs.
        owner.PostMessage(WM_COMMAND, MAKEWPARAM(1004, 0), 0);
        QObject timers;
        QTimer::singleShot(50, &timers, [&] { owner.PostMessage(WM_COMMAND, MAKEWPARAM(1004, 0), 0); });
        QTimer::singleShot(150, &timers, [&] { dlg.EndDialog(IDOK); });
        QTimer::singleShot(8000, &timers, [&] {
            if (dlg.m_hWnd) dlg.PostMessage(WM_NULL);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        PumpWaitingMessages();
        const std::vector<std::string> expected = usable ? std::vector<std::string>{"clicked 1004", "clicked 1004"} : std::vector<std::string>{};
        EXPECT_EQ(owner.log, expected) << (usable ? "usable owner" : "disabled owner");
        // Once the dialog has gone, the owner's commands run again.
        owner.SendMessage(WM_COMMAND, MAKEWPARAM(1004, 0), 0);
        EXPECT_EQ(owner.log.back(), "clicked 1004");
        owner.DestroyWindow();
    }
}

// A floating window of the owner (the colour window) shown from inside a modal dialog is lent to
// the dialog: while the dialog runs it is enabled, not blocked by the dialog's modality and
// stacked above the dialog; when the dialog goes, the window closes with it: it is still there,
// back with its owner, and hidden. Nested dialogs hand it back along the way it went.
TEST_F(DialogTest, AWindowLentToAModalDialogIsUsableThereAndComesBack)
{
    EnsureQtApplication();
    SampleDialog owner;
    ASSERT_TRUE(owner.Create(9001));
    owner.ShowWindow(SW_SHOW);
    CWnd floating;
    ASSERT_TRUE(floating.CreateEx(0, "AfxWnd", "floating", WS_POPUP | WS_CAPTION, 0, 0, 120, 90, owner.m_hWnd, 0));
    QWidget* floatingWidget = floating.Impl()->outer.data();
    // Qt tells a window when a modal window blocks its input and when it no longer does.
    struct BlockWatch : QObject {
        QWidget* widget = nullptr;
        bool blocked = false;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if ((event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) && widget &&
                object == widget->windowHandle())
                blocked = event->type() == QEvent::WindowBlocked;
            return false;
        }
    } watch;
    watch.widget = floatingWidget;
    qApp->installEventFilter(&watch);

    Modal outer(&owner), inner(&owner);
    struct Seen {
        bool enabled = false, blocked = true, ownedByDialog = false, aboveDialog = false, visible = false;
    } inOuter, inInner, backInOuter;
    auto look = [&](Modal& dialog, Seen& seen) {
        PumpUntil([] { return false; }, 20);
        seen.enabled = floating.IsWindowEnabled() && floatingWidget->isEnabled();
        seen.blocked = watch.blocked;
        seen.ownedByDialog = floating.GetOwner() == &dialog;
        seen.visible = floating.IsWindowVisible() != FALSE;
        // A window Qt holds as the dialog's child window is the dialog's transient: always above it.
        seen.aboveDialog = floatingWidget->parentWidget() == dialog.Impl()->outer.data();
    };
    QObject timers;
    QTimer::singleShot(50, &timers, [&] {
        AfxLendToDialog(&floating, &outer);
        floating.ShowWindow(SW_SHOW);
        look(outer, inOuter);
        QTimer::singleShot(50, &timers, [&] {
            AfxLendToDialog(&floating, &inner);
            look(inner, inInner);
            inner.EndDialog(IDOK);
        });
        EXPECT_EQ(inner.DoModal(), IDOK);
        look(outer, backInOuter);
        outer.EndDialog(IDOK);
    });
    QTimer::singleShot(8000, &timers, [&] {
        if (inner.m_hWnd) inner.PostMessage(WM_NULL);
        if (outer.m_hWnd) outer.PostMessage(WM_NULL);
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    PumpWaitingMessages();
    qApp->removeEventFilter(&watch);
    for (const Seen* seen : {&inOuter, &inInner, &backInOuter}) {
        EXPECT_TRUE(seen->enabled);
        EXPECT_FALSE(seen->blocked) << "the modal dialog blocks the lent window";
        EXPECT_TRUE(seen->ownedByDialog);
        EXPECT_TRUE(seen->aboveDialog) << "the lent window is not stacked above its dialog";
    }
    ASSERT_TRUE(floating.GetSafeHwnd()) << "the lent window went with the dialog";
    ASSERT_EQ(floating.Impl()->outer.data(), floatingWidget);
    EXPECT_EQ(floating.GetOwner(), &owner);
    EXPECT_FALSE(floating.IsWindowVisible()) << "the window opened for the dialog outlived it";
    EXPECT_FALSE(backInOuter.visible) << "the window opened for the inner dialog outlived it";
    EXPECT_TRUE(floating.IsWindowEnabled());
    floating.DestroyWindow();
    owner.DestroyWindow();
}

// A handler that ends its page and runs the next one from there (the wizards do) leaves only
// the new page on the screen: the ended one is hidden at once, not when its loop returns.
TEST_F(DialogTest, AnEndedModalDialogIsHiddenWhileItsHandlerRunsTheNextOne)
{
    // A page whose "Next" (command 1234, posted as a click would be) runs a handler.
    class Page : public CDialog {
    public:
        Page() : CDialog(9001, nullptr) {}
        bool EndsItself() const override { return true; }
        std::function<void()> onNext;
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            if (LOWORD(wParam) != 1234) return CDialog::OnCommand(wParam, lParam);
            onNext();
            return TRUE;
        }
    };
    EnsureQtApplication();
    Page first, second;
    // The clicks are timers of this test's own: should a dialog end before its timer fires,
    // the timer goes with the test instead of clicking a dialog of the next one.
    QObject timers;
    bool firstShownAtStart = false, firstShownBehindSecond = true, secondShown = false;
    first.onNext = [&] {
        firstShownAtStart = first.IsWindowVisible();
        first.EndDialog(IDOK);
        QTimer::singleShot(0, &timers, [&] { second.PostMessage(WM_COMMAND, 1234, 0); });
        EXPECT_EQ(second.DoModal(), IDCANCEL);
    };
    second.onNext = [&] {
        firstShownBehindSecond = first.m_hWnd && first.IsWindowVisible();
        secondShown = second.IsWindowVisible();
        second.EndDialog(IDCANCEL);
    };
    QTimer::singleShot(0, &timers, [&] { first.PostMessage(WM_COMMAND, 1234, 0); });
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_TRUE(firstShownAtStart);
    EXPECT_TRUE(secondShown);
    EXPECT_FALSE(firstShownBehindSecond);
}

// When a modal dialog goes, the keyboard is back with its owner. A window manager quicker than
// a busy program hands the keyboard back while the dialog still blocks the owner, and Qt then
// counts no window as active; the owner must be the active window again once the dialog has
// gone, or the first key after the dialog (Alt+F, Ctrl+Z) finds no shortcut.
TEST_F(DialogTest, TheOwnerIsTheActiveWindowAgainOnceAModalDialogHasGone)
{
    EnsureQtApplication();
    SampleDialog owner;
    ASSERT_TRUE(owner.Create(9001));
    owner.ShowWindow(SW_SHOW);
    QWidget* ownerWidget = owner.Impl()->outer.data()->window();
    Modal dlg(&owner);
    QObject timers;
    QTimer::singleShot(0, &timers, [&] {
        // The manager's focus event reached the blocked owner and was dropped: nothing is active.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(nullptr);
        QT_WARNING_POP
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    PumpUntil([&] { return QApplication::activeWindow() == ownerWidget; }, 2000);
    EXPECT_EQ(QApplication::activeWindow(), ownerWidget) << "no window is active after the dialog went";
    owner.DestroyWindow();
}

// The same loss seen from the keyboard: when a focus event that arrives after the dialog's owner
// was made active again clears the active window, the next key press the X server sends for one
// of our windows makes that window active before Qt matches the key against the shortcuts.
TEST_F(DialogTest, AKeyPressForOneOfOurWindowsMakesItActiveWhenNoneIs)
{
    EnsureQtApplication();
    SampleDialog owner;
    ASSERT_TRUE(owner.Create(9001));
    owner.ShowWindow(SW_SHOW);
    QWidget* ownerWidget = owner.Impl()->outer.data()->window();
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(nullptr);
    QT_WARNING_POP
    xcb_key_press_event_t press{};
    press.response_type = XCB_KEY_PRESS;
    press.event = static_cast<xcb_window_t>(ownerWidget->windowHandle()->winId());
    qintptr result = 0;
    xcb_key_press_event_t other = press;
    other.event = press.event + 1000;
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &other, &result);
    EXPECT_EQ(QApplication::activeWindow(), nullptr) << "a key for a window not ours made one active";
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &press, &result);
    EXPECT_EQ(QApplication::activeWindow(), ownerWidget) << "the window the key was typed into is not active";
    owner.DestroyWindow();
}

// A dialog whose owner is a pane of a window (a page in the tool bar) centres on that window,
// whether the pane shows or not: the same place every time, never over the pane alone.
TEST_F(DialogTest, ADialogOwnedByAPaneCentresOnThePanesWindowEveryTime)
{
    EnsureQtApplication();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "AfxWnd", "Host", WS_POPUP, 100, 80, 700, 500, nullptr, 0));
    host.ShowWindow(SW_SHOW);
    CWnd pane;
    ASSERT_TRUE(pane.CreateEx(0, "AfxWnd", "", WS_CHILD, 0, 0, 120, 160, host.m_hWnd, 0));
    const QRect window = host.Impl()->outer.data()->window()->frameGeometry();
    for (const bool paneShown : {false, true}) {
        SCOPED_TRACE(paneShown ? "pane shown" : "pane hidden");
        pane.ShowWindow(paneShown ? SW_SHOW : SW_HIDE);
        CDialog dlg;
        ASSERT_TRUE(dlg.Create(9001, &pane));
        CRect r;
        dlg.GetWindowRect(&r);
        EXPECT_NEAR(r.CenterPoint().x, window.center().x(), 1);
        EXPECT_NEAR(r.CenterPoint().y, window.center().y(), 1);
        dlg.DestroyWindow();
    }
    host.DestroyWindow();
}

TEST_F(DialogTest, UnansweredModalDialogFailsWithItsCaption)
{
    SampleDialog dlg;
    try {
        dlg.DoModal();
        FAIL() << "an unanswered dialog must not run headless";
    } catch (const CModalUnanswered& e) {
        EXPECT_NE(std::string(e.what()).find("Sample Settings"), std::string::npos);
    }
}

} // namespace

// A label shows its text as the system's static control does: "&&" as one ampersand, a single
// ampersand only marking the mnemonic, and the text as it is with SS_NOPREFIX. The window text
// keeps what was given.
TEST_F(DialogTest, LabelsShowAnAmpersandPairAsOneAndHideTheMnemonicMark)
{
    CDialog dlg(9005);
    ASSERT_TRUE(dlg.Create(9005));
    const auto shown = [&](int id) { return ControlWidget<QLabel>(dlg.GetDlgItem(id))->text().toStdString(); };
    EXPECT_EQ(shown(1401), "Eye & Light Position");
    EXPECT_EQ(shown(1402), "Name:");
    EXPECT_EQ(shown(1403), "Fish & Chips");
    dlg.GetDlgItem(1402)->SetWindowText("Red && Blue");
    EXPECT_EQ(shown(1402), "Red & Blue");
    EXPECT_EQ(dlg.GetDlgItem(1402)->GetWindowText(), "Red && Blue");
    dlg.DestroyWindow();
}

// A wrapped label's lines stand one font height apart, as the dialog units count them: two lines
// fill a box the template made two lines high, descenders included, where the toolkit's own line
// spacing (the font's leading added) pushed the second line's descenders out of it.
TEST_F(DialogTest, AWrappedLabelsLinesStandOneFontHeightApart)
{
    CDialog dlg(9006);
    ASSERT_TRUE(dlg.Create(9006));
    dlg.ShowWindow(SW_SHOW);
    PumpUntil([] { return false; }, 20);
    // The ink of the label with room below its text, and of the one whose box is two lines high.
    const auto inkRows = [&](int id, int* first, int* last) {
        auto* label = ControlWidget<QLabel>(dlg.GetDlgItem(id));
        const QImage shot = label->grab().toImage();
        *first = shot.height(), *last = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < 128) *first = std::min(*first, y), *last = std::max(*last, y);
        return label->fontMetrics().height();
    };
    int first = 0, last = 0;
    const int line = inkRows(1501, &first, &last);
    ASSERT_GT(last - first + 1, line + line / 2) << "the text did not wrap";
    EXPECT_LT(last, 2 * line) << "two lines took more than two font heights";
    int boxFirst = 0, boxLast = 0;
    inkRows(1502, &boxFirst, &boxLast);
    EXPECT_EQ(boxLast, last) << "the box two lines high cut the second line";
    dlg.DestroyWindow();
}

TEST_F(DialogTest, ATreeTakesTheRightButtonAndTheMenuKeysThroughItsWindowAndShowsItsPictures)
{
    SampleDialog dlg;
    ASSERT_TRUE(dlg.Create(9001));
    dlg.ShowWindow(SW_SHOW);
    MenuTree tree;
    ASSERT_TRUE(tree.SubclassDlgItem(1011, &dlg));
    auto* t = ControlWidget<QTreeWidget>(&tree);
    ASSERT_NE(t, nullptr);

    // Two 5 x 5 pictures, red and green, black clear: an item shows the first, and the second
    // while it is selected.
    std::vector<DWORD> pixels(10 * 5, 0xFFFF0000u);
    for (int y = 0; y < 5; ++y)
        for (int x = 5; x < 10; ++x) pixels[static_cast<size_t>(y * 10 + x)] = 0xFF00FF00u;
    pixels[0] = 0xFF000000u;
    CBitmap strip;
    ASSERT_TRUE(strip.CreateBitmap(10, 5, 1, 32, pixels.data()));
    CImageList images;
    ASSERT_TRUE(images.Create(5, 5, ILC_COLOR | ILC_MASK, 2, 0));
    ASSERT_EQ(images.Add(&strip, RGB(0, 0, 0)), 0);
    HTREEITEM early = tree.InsertItem("Before the list", 1, 1);
    EXPECT_EQ(tree.SetImageList(&images, TVSIL_NORMAL), nullptr);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL), &images);
    HTREEITEM item = tree.InsertItem("Pictured", 0, 1);
    int image = -2, selected = -2;
    ASSERT_TRUE(tree.GetItemImage(item, image, selected));
    EXPECT_EQ(std::pair(image, selected), std::pair(0, 1));
    EXPECT_EQ(t->iconSize(), QSize(5, 5));
    const auto* qitem = reinterpret_cast<QTreeWidgetItem*>(item);
    const QImage normal = qitem->icon(0).pixmap(QSize(5, 5), QIcon::Normal).toImage();
    const QImage chosen = qitem->icon(0).pixmap(QSize(5, 5), QIcon::Selected).toImage();
    ASSERT_FALSE(normal.isNull());
    EXPECT_EQ(normal.pixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0);
    EXPECT_EQ(chosen.pixel(2, 2), 0xFF00FF00u);
    // An item made before the list takes its picture when the list comes.
    EXPECT_FALSE(reinterpret_cast<QTreeWidgetItem*>(early)->icon(0).isNull());

    // The right button: its press and release reach the window at the point in the client area,
    // the selection stays, the parent hears NM_RCLICK, and the context menu is asked for at the
    // screen point when the parent leaves it.
    HTREEITEM scene = tree.GetRootItem();
    tree.SelectItem(item);
    RECT row{};
    ASSERT_TRUE(tree.GetItemRect(scene, &row, TRUE));
    const QPoint client(row.left + 2, (row.top + row.bottom) / 2);
    const QPoint inView = t->viewport()->mapFrom(t, client);
    POINT screen{client.x(), client.y()};
    tree.ClientToScreen(&screen);
    const std::string at = std::to_string(client.x()) + "," + std::to_string(client.y());
    const std::string onScreen = std::to_string(screen.x) + "," + std::to_string(screen.y);
    for (int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        dlg.rightClickAnswer = answer;
        tree.log.clear();
        dlg.log.clear();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(inView), QPointF(t->viewport()->mapToGlobal(inView)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(t->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inView), QPointF(t->viewport()->mapToGlobal(inView)),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(t->viewport(), &release);
        PumpUntil([&] { return tree.log.size() >= (answer ? 2u : 3u); }, 5000);
        std::vector<std::string> expected = {"down " + at, "up " + at};
        if (!answer) expected.push_back("menu " + onScreen);
        EXPECT_EQ(tree.log, expected);
        EXPECT_EQ(dlg.log, std::vector<std::string>{"rclick"});
        EXPECT_EQ(tree.GetSelectedItem(), item);
    }

    // The row under a point of the client area, which a tree asks for before its menu opens.
    RECT pictured{};
    ASSERT_TRUE(tree.GetItemRect(item, &pictured, FALSE));
    EXPECT_EQ(tree.HitTest(POINT{client.x(), client.y()}), scene);
    EXPECT_EQ(tree.HitTest(POINT{pictured.right - 2, pictured.bottom - 1}), item);
    EXPECT_EQ(tree.HitTest(POINT{client.x(), 10000}), nullptr);

    // The menu key and Shift+F10 ask for the context menu at (-1, -1).
    tree.log.clear();
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), t->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(t, &key);
    QKeyEvent shiftF10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    QApplication::sendEvent(t, &shiftF10);
    QKeyEvent plainF10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(t, &plainF10);
    PumpUntil([&] { return tree.log.size() >= 2; }, 5000);
    PumpUntil([] { return false; }, 20);
    EXPECT_EQ(tree.log, (std::vector<std::string>{"menu -1,-1", "menu -1,-1"}));
    dlg.DestroyWindow();
}

// A check box or radio button takes a click anywhere in its window, as a Windows button does:
// beside its caption too, where its row is wider than the words.
TEST_F(DialogTest, ACheckBoxOrRadioButtonTakesAClickBesideItsCaption)
{
    ASSERT_TRUE(CResourceScript::Load(R"(
9320 DIALOG 0, 0, 200, 40
STYLE WS_CHILD
FONT 8, "MS Sans Serif"
BEGIN
    AUTOCHECKBOX    "Go", 1310, 4, 4, 180, 10
    AUTORADIOBUTTON "One", 1311, 4, 18, 180, 10, WS_GROUP
    AUTORADIOBUTTON "Two", 1312, 4, 30, 180, 8
END)"));
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "AfxWnd", "host", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 120, nullptr, 0));
    CDialog page;
    ASSERT_TRUE(page.Create(9320, &host));
    page.ShowWindow(SW_SHOW);
    PumpUntil([] { return false; }, 20);
    QWidget* top = AfxClientWidget(host.m_hWnd)->window();
    ASSERT_NE(top->windowHandle(), nullptr);
    for (int id : {1310, 1312}) {
        SCOPED_TRACE(id);
        CWnd* button = page.GetDlgItem(id);
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(page.IsDlgButtonChecked(id), static_cast<UINT>(BST_UNCHECKED));
        CRect r;
        button->GetWindowRect(&r);
        // Near the right end of the row, far past the short caption.
        const QPoint global(r.right - 6, r.CenterPoint().y);
        const QPointF at = top->mapFromGlobal(global);
        QMouseEvent press(QEvent::MouseButtonPress, at, QPointF(global), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(top->windowHandle(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, QPointF(global), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(top->windowHandle(), &release);
        PumpUntil([] { return false; }, 20);
        EXPECT_EQ(page.IsDlgButtonChecked(id), static_cast<UINT>(BST_CHECKED));
    }
    page.DestroyWindow();
    host.DestroyWindow();
}

// The owner showing a field's typing in its own words while it hears of the change keeps the
// typing open: it is still the user's, and Escape gives back the text before the first key.
TEST_F(DialogTest, AFieldShownInItsOwnersWordsWhileTypedKeepsItsTypingOpen)
{
    OwnWordsDialog dlg;
    ASSERT_TRUE(dlg.Create(9001));
    dlg.ShowWindow(SW_SHOW);
    dlg.SetDlgItemText(1001, "N7");
    auto* line = static_cast<QLineEdit*>(dlg.GetDlgItem(1001)->Impl()->outer.data());
    line->setFocus();
    line->end(false);
    PumpUntil([] { return false; }, 20);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(line, &a);
    PumpUntil([] { return false; }, 20);
    EXPECT_EQ(dlg.GetDlgItemText(1001), "N7A");
    EXPECT_TRUE(AfxFieldHoldsTypingOf(line)) << "the owner's own words ended the typing";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(line, &escape);
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(dlg.GetDlgItemText(1001), "N7");
    // Text the program sets from elsewhere is its own, and commits.
    QApplication::sendEvent(line, &a);
    PumpUntil([] { return false; }, 20);
    dlg.SetDlgItemText(1013, "elsewhere");
    dlg.SetDlgItemText(1001, "Q");
    EXPECT_FALSE(AfxFieldHoldsTypingOf(line));
    dlg.DestroyWindow();
}
