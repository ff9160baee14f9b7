#include "platform/Dialog.h"
#include "platform/PagePlacement.h"
#include "platform/TestFolder.h"
#include "platform/WinApp.h"
#include "platform/WndImpl.h"
#include "platform/WndRegistry.h"

#include <QCursor>
#include <QImage>

#include <filesystem>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;

// A custom control class, registered by name and made by the dialog template.
class TableCtrl : public CWnd {
protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        g_events.push_back(std::string("create ") + cs->lpszClass);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TableCtrl, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class PaintWnd : public CWnd {
public:
    int paints = 0;
    COLORREF color = RGB(255, 0, 0);
    // Drawn in the grey of greyed controls while greyed, as the program's sliders and swatches
    // draw their own look.
    bool showsGreyed = false;
protected:
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        ++paints;
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, showsGreyed && !IsWindowEnabled() ? RGB(160, 160, 160) : color);
    }
    afx_msg void OnSetFocus(CWnd* old) { g_events.push_back("setfocus from " + std::to_string(old ? old->GetDlgCtrlID() : 0) + " to " + std::to_string(GetDlgCtrlID())); }
    afx_msg void OnKillFocus(CWnd* next) { g_events.push_back("killfocus " + std::to_string(GetDlgCtrlID()) + " for " + std::to_string(next ? next->GetDlgCtrlID() : 0)); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PaintWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

struct WindowTest : ::testing::Test {
    void SetUp() override { g_events.clear(); }
};

TEST_F(WindowTest, RegisteredClassesAreMadeByNameFromTemplatesAndCreateWindowEx)
{
    WNDCLASS wc;
    wc.lpszClassName = "GraphTableCtrl";
    wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
    wc.pfnCreateObject = [] { return static_cast<CWnd*>(new TableCtrl); };
    ASSERT_TRUE(AfxRegisterClass(wc));
    ASSERT_TRUE(CResourceScript::Load(R"(
9300 DIALOG 0, 0, 100, 60
STYLE WS_CHILD
FONT 8, "MS Shell Dlg"
BEGIN
    CONTROL "", 1200, "GraphTableCtrl", WS_BORDER, 5, 5, 90, 40
END)"));
    CDialog page;
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "AfxWnd", "host", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, 0));
    ASSERT_TRUE(page.Create(9300, &host));
    EXPECT_TRUE(page.GetStyle() & WS_CHILD);
    CWnd* table = page.GetDlgItem(1200);
    ASSERT_NE(dynamic_cast<TableCtrl*>(table), nullptr);
    EXPECT_EQ(table->GetClassName(), "GraphTableCtrl");
    HWND made = CreateWindowEx(0, "graphtablectrl", "", WS_CHILD, 0, 0, 20, 20, host.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<TableCtrl*>(CWnd::FromHandle(made)), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"create GraphTableCtrl", "create graphtablectrl"}));
    // The class cursor shows when the window is asked for its cursor.
    ::SendMessage(made, WM_SETCURSOR, reinterpret_cast<WPARAM>(made), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(CWnd::FromHandle(made)->Impl()->client->cursor().shape(), Qt::CrossCursor);
    ::DestroyWindow(made);
    EXPECT_FALSE(IsWindow(made));
    page.DestroyWindow();
}

TEST_F(WindowTest, PaintingGoesThroughWmPaintAndClientDCsDrawOutsideIt)
{
    PaintWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "AfxWnd", "paint", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 60, 40, nullptr, 0));
    wnd.UpdateWindow();
    PumpUntil([&] { return wnd.paints > 0; }, 2000);
    ASSERT_GT(wnd.paints, 0);
    CClientDC dc(&wnd);
    EXPECT_EQ(dc.GetPixel(30, 20), RGB(255, 0, 0));
    // A rubber band XORed twice through a client DC leaves the painting as it was, with no
    // WM_PAINT in between.
    const int paints = wnd.paints;
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.SetROP2(R2_XORPEN);
    dc.Rectangle(5, 5, 50, 30);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 255, 255));
    dc.Rectangle(5, 5, 50, 30);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 0, 0));
    PumpUntil([] { return false; }, 20);
    EXPECT_EQ(wnd.paints, paints);
    wnd.color = RGB(0, 0, 255);
    wnd.Invalidate();
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.paints, paints + 1);
    EXPECT_EQ(dc.GetPixel(30, 20), RGB(0, 0, 255));
}

// Whatever greys a window (its own EnableWindow, or one of a window around it, as a modal dialog
// greys its owner and every page inside), it is drawn again in the look of its effective state,
// and again when that state comes back.
TEST_F(WindowTest, AWindowIsDrawnAgainWhenItsEffectiveEnabledStateChanges)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "AfxWnd", "frame", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 120, 80, nullptr, 0));
    CWnd page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 60, frame.m_hWnd, 1));
    PaintWnd slider;
    slider.color = RGB(0, 0, 0);
    slider.showsGreyed = true;
    ASSERT_TRUE(slider.CreateEx(0, "AfxWnd", "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, page.m_hWnd, 2));
    const auto shown = [&] {
        PumpUntil([] { return false; }, 30);
        slider.UpdateWindow();
        return CClientDC(&slider).GetPixel(20, 10);
    };
    ASSERT_EQ(shown(), RGB(0, 0, 0));
    struct Case {
        CWnd* greyed;
        const char* what;
    } cases[] = {{&slider, "its own state"}, {&page, "its page's"}, {&frame, "its frame's"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.greyed->EnableWindow(FALSE);
        EXPECT_EQ(shown(), RGB(160, 160, 160));
        c.greyed->EnableWindow(TRUE);
        EXPECT_EQ(shown(), RGB(0, 0, 0));
    }
    // Greyed by its frame while it is greyed itself: enabling the frame leaves it greyed.
    slider.EnableWindow(FALSE);
    frame.EnableWindow(FALSE);
    frame.EnableWindow(TRUE);
    EXPECT_EQ(shown(), RGB(160, 160, 160));
    slider.EnableWindow(TRUE);
    EXPECT_EQ(shown(), RGB(0, 0, 0));
    frame.DestroyWindow();
}

// A title bar has the buttons its window's style asks for: a floating window or dialog without a
// maximise box cannot be maximised.
TEST_F(WindowTest, ATitleBarCarriesTheButtonsOfItsStyle)
{
    const struct {
        DWORD style;
        bool close, minimise, maximise;
    } cases[] = {{WS_POPUP | WS_CAPTION | WS_SYSMENU, true, false, false},
                 {WS_OVERLAPPEDWINDOW, true, true, true},
                 {WS_POPUP | WS_CAPTION, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, "AfxWnd", "titled", c.style, 0, 0, 120, 80, nullptr, 0));
        const Qt::WindowFlags flags = wnd.Impl()->outer->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.close);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimise);
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.maximise);
        wnd.DestroyWindow();
    }
}

TEST_F(WindowTest, PlacementMappingRegionsAndFocus)
{
    PaintWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "AfxWnd", "parent", WS_OVERLAPPED, 100, 100, 300, 200, nullptr, 0));
    PaintWnd a, b;
    ASSERT_TRUE(a.Create(nullptr, "", WS_VISIBLE, CRect(10, 20, 60, 50), &parent, 1));
    ASSERT_TRUE(b.Create(nullptr, "", WS_VISIBLE, CRect(70, 20, 120, 50), &parent, 2));
    CPoint origin(0, 0);
    a.ClientToScreen(&origin);
    CPoint parentOrigin(0, 0);
    parent.ClientToScreen(&parentOrigin);
    EXPECT_EQ(origin - parentOrigin, CPoint(10, 20));
    CRect rc;
    b.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(70, 20, 120, 50));
    EXPECT_EQ(parent.GetDlgItem(2), &b);
    EXPECT_EQ(a.GetParent(), &parent);
    EXPECT_EQ(parent.ChildWindowFromPoint(CPoint(80, 30)), &b);
    b.MoveWindow(0, 0, 25, 15);
    b.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 25, 15));

    // A shaped window: the region becomes its mask.
    CRgn round;
    round.CreateEllipticRgn(0, 0, 50, 30);
    a.SetWindowRgn(static_cast<HRGN>(round.Detach()), TRUE); // the window owns the region now
    EXPECT_FALSE(a.Impl()->outer->mask().isEmpty());
    EXPECT_FALSE(a.Impl()->outer->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(a.Impl()->outer->mask().contains(QPoint(25, 15)));

    a.SetFocus();
    b.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &b);
    EXPECT_EQ(g_events, (std::vector<std::string>{"setfocus from 0 to 1", "killfocus 1 for 2", "setfocus from 1 to 2"}));
    EXPECT_NE(LoadCursor(nullptr, IDC_SIZEWE), LoadCursor(nullptr, IDC_SIZENS));
    EXPECT_NE(LoadCursor(nullptr, IDC_SIZENESW), nullptr);
    EXPECT_NE(LoadCursor(nullptr, IDC_SIZEALL), nullptr);
}

// A popup's widget goes with its owner's widget while the popup's window object lives on (a
// colour popup kept for the whole run, a dialog's owned window). The popup must no longer answer
// for the widget's address: a later widget allocated there would be taken for the popup, or for
// whatever object lies at the popup's address once it is gone.
TEST_F(WindowTest, AWidgetDeletedWithItsOwnerIsForgottenByTheWindowRegistry)
{
    CWnd owner, popup;
    ASSERT_TRUE(owner.CreateEx(0, "AfxWnd", "owner", WS_POPUP, 0, 0, 80, 60, nullptr, 0));
    ASSERT_TRUE(popup.CreateEx(0, "AfxWnd", "popup", WS_POPUP, 10, 10, 30, 20, owner.m_hWnd, 0));
    const QWidget* widget = popup.Impl()->outer;
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(widget->parentWidget(), owner.Impl()->outer.data()) << "the popup's widget is not owned by its owner's";
    owner.DestroyWindow();
    ASSERT_TRUE(popup.Impl()->outer.isNull()) << "the popup's widget did not go with its owner's";
    WndRegistry& registry = AfxWndRegistry();
    std::lock_guard guard(registry.lock);
    EXPECT_EQ(registry.widgets.count(widget), 0u) << "the registry still maps the deleted widget";
    for (const auto& [mapped, wnd] : registry.widgets) EXPECT_NE(wnd, &popup) << "the popup still answers for a widget";
}

// A top-level window's window rectangle is its frame: what SetWindowPos, MoveWindow and
// CreateEx give is what GetWindowRect reads back, whether the window shows yet or not, and the
// client area is the frame less its borders.
TEST_F(WindowTest, TopLevelWindowRectangleIsTheFrameBeforeAndAfterShowing)
{
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
    };
    const Case cases[] = {
        {"overlapped", WS_OVERLAPPEDWINDOW, 0},
        {"tool", WS_OVERLAPPED | WS_CAPTION, WS_EX_TOOLWINDOW},
        {"topmost popup", WS_POPUP, WS_EX_TOPMOST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(c.exStyle, "AfxWnd", c.name, c.style, 30, 40, 120, 90, nullptr, 0));
        CRect rc;
        wnd.GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(30, 40, 150, 130));
        wnd.SetWindowPos(nullptr, 50, 60, 100, 80, SWP_NOZORDER);
        wnd.GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(50, 60, 150, 140));
        wnd.ShowWindow(SW_SHOW);
        PumpUntil([] { return false; }, 20);
        wnd.GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(50, 60, 150, 140));
        wnd.SetWindowPos(nullptr, 0, 0, 200, 150, SWP_NOZORDER | SWP_NOMOVE);
        wnd.GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(50, 60, 250, 210));
        wnd.MoveWindow(10, 15, 100, 100);
        wnd.GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(10, 15, 110, 115));
        // The client lies inside the frame, at the same place on the screen as its widget.
        CRect client;
        wnd.GetClientRect(&client);
        CPoint origin(0, 0);
        wnd.ClientToScreen(&origin);
        EXPECT_TRUE(rc.PtInRect(origin));
        EXPECT_LE(origin.x + client.Width(), rc.right);
        EXPECT_LE(origin.y + client.Height(), rc.bottom);
        if (c.style & WS_POPUP) {
            EXPECT_EQ(client, CRect(0, 0, 100, 100));
        }
        wnd.DestroyWindow();
    }
}

TEST_F(WindowTest, ProgramCursorsComeFromTheResourcesFolderByTheirId)
{
    CTestFolder folder;
    std::filesystem::create_directories(folder.File("cursors"));
    QImage arrow(16, 16, QImage::Format_ARGB32);
    arrow.fill(Qt::red);
    ASSERT_TRUE(arrow.save(QString::fromStdString(folder.File("cursors/147.png"))));
    const HCURSOR own = LoadCursor(AfxGetResourceHandle(), 147);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(LoadCursor(AfxGetResourceHandle(), 147), own);
    EXPECT_NE(own, LoadCursor(nullptr, IDC_ARROW));
    // An id the program has no file for, and the system's own ids, are the standard cursors.
    EXPECT_EQ(LoadCursor(AfxGetResourceHandle(), 148), LoadCursor(nullptr, 148));
    EXPECT_EQ(LoadCursor(AfxGetResourceHandle(), IDC_CROSS), LoadCursor(nullptr, IDC_CROSS));

    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "AfxWnd", "cursor", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, 0));
    wnd.SetCapture();
    SetCursor(own);
    EXPECT_EQ(wnd.Impl()->client->cursor().shape(), Qt::BitmapCursor);
    ReleaseCapture();
    wnd.DestroyWindow();
}

} // namespace

// The width a container lacks for a page: the page's overhang past its host, plus the host's own
// past the container, since a host that already overhangs grows only by what the container gains.
TEST_F(WindowTest, AWindowsLackingWidthAddsTheOverhangOfEveryHostAroundIt)
{
    CWnd container, host, page, fitting;
    ASSERT_TRUE(container.CreateEx(0, "AfxWnd", "container", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, 0));
    CRect client;
    container.GetClientRect(&client);
    ASSERT_TRUE(host.CreateEx(0, "AfxWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, client.Width() + 10, 100, container.m_hWnd, 1));
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "", WS_CHILD | WS_VISIBLE, 5, 0, client.Width() + 20, 50, host.m_hWnd, 2));
    ASSERT_TRUE(fitting.CreateEx(0, "AfxWnd", "", WS_CHILD | WS_VISIBLE, 0, 60, 100, 30, host.m_hWnd, 3));
    EXPECT_EQ(WidthLacking(&page, &container), 15 + 10);
    EXPECT_EQ(WidthLacking(&host, &container), 10);
    EXPECT_EQ(WidthLacking(&fitting, &container), 10);
    // Within the host alone, only the page's own overhang counts.
    EXPECT_EQ(WidthLacking(&page, &host), 15);
    host.MoveWindow(0, 0, client.Width(), 100, TRUE);
    EXPECT_EQ(WidthLacking(&fitting, &container), 0);
    container.DestroyWindow();
}
