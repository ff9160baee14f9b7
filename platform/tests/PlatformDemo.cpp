// A small program of the window layer alone: a frame with a menu, a status bar, a docked bar
// and a modeless dialog. It shows them, grabs the screen into a PNG and writes where each part
// is, so that a test can look at the pixels a real X server drew.
//
//     platform_demo <screenshot.png> <parts.txt>

#include "platform/ControlBar.h"
#include "platform/Dialog.h"
#include "platform/FrameWnd.h"
#include "platform/StatusBar.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <fstream>
#include <string>

namespace {

// Menu and title string share the id 7000, so the one LoadFrame(7000) below finds both. The dialog
// has its own id, 7001, used by dialog.Create.
const char* kScript = R"(
7000 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "E&xit", 0xE141
    END
    POPUP "&Help"
    BEGIN
        MENUITEM "&About", 0xE140
    END
END
STRINGTABLE
BEGIN
    7000 "Platform Demo"
END
7001 DIALOG 0, 0, 120, 50
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Demo Dialog"
FONT 8, "MS Shell Dlg"
BEGIN
    LTEXT "A dialog of the layer", -1, 7, 7, 100, 8
    DEFPUSHBUTTON "OK", IDOK, 35, 28, 50, 14
END
)";

// The two fills are each other's mirror in red and blue with the same green, so a drawing path
// that swapped those channels would show the view in the bar's color and the bar in the view's.
constexpr COLORREF kViewColor = RGB(0, 128, 255);
constexpr COLORREF kBarColor = RGB(255, 128, 0);

class DemoView : public CView {
    DECLARE_DYNCREATE(DemoView)
public:
    void OnDraw(CDC* dc) override
    {
        CRect rc;
        GetClientRect(&rc);
        dc->FillSolidRect(&rc, kViewColor);
    }
};
IMPLEMENT_DYNCREATE(DemoView, CView)

class DemoBarPanel : public CWnd {
protected:
    afx_msg void OnPaint()
    {
        // The paint DC has to be made even if nothing were drawn: its construction validates the
        // update region, and without that WM_PAINT would keep coming.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, kBarColor);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DemoBarPanel, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

std::string RectText(const char* name, CWnd* w)
{
    // The client rectangle starts at 0, 0 and is then moved to screen coordinates, with right and
    // bottom just outside the area. A 150 by 300 panel at 45, 90 gives "bar 45 90 195 390".
    CRect rc;
    w->GetClientRect(&rc);
    w->ClientToScreen(&rc);
    return std::string(name) + " " + std::to_string(rc.left) + " " + std::to_string(rc.top) + " " +
           std::to_string(rc.right) + " " + std::to_string(rc.bottom) + "\n";
}

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("PlatformDemo") {}
    std::string screenshot, parts;
    CStatusBar status;
    CControlBar bar;
    DemoBarPanel panel;
    CDialog dialog;

    BOOL InitInstance() override
    {
        // The first argument is the program's own name, so two paths make a size of 3. With fewer,
        // the start ends before any window exists.
        if (m_arguments.size() < 3) return FALSE;
        screenshot = m_arguments[1];
        parts = m_arguments[2];
        // Loading comes first because LoadFrame and dialog.Create look up their ids in this
        // script.
        CResourceScript::Load(kScript);
        auto* frame = new CFrameWnd;
        CCreateContext context;
        // There is no document here; the frame learns from this context which view class to
        // create.
        context.m_pNewViewClass = RUNTIME_CLASS(DemoView);
        if (!frame->LoadFrame(7000, WS_OVERLAPPEDWINDOW, nullptr, &context)) return FALSE;
        m_pMainWnd = frame;
        frame->MoveWindow(40, 40, 640, 480);
        status.Create(frame);
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        status.SetIndicators(indicators, 2);
        status.SetPaneText(0, "Demo ready");
        frame->EnableDocking(CBRS_ALIGN_ANY);
        bar.CreateDockingBar("Tool", frame, 2448, WS_CHILD | WS_VISIBLE | CBRS_LEFT);
        frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
        // The size is only a start: PreTranslateMessage fits the panel to the bar just before the
        // grab.
        panel.CreateEx(0, "AfxWnd", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 300), &bar, 1);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        dialog.Create(7001, frame);
        dialog.MoveWindow(400, 300, 200, 100);
        dialog.ShowWindow(SW_SHOW);
        // A timer without a window posts WM_TIMER with a null hwnd, which PreTranslateMessage
        // picks out of the loop. The 1.5 seconds leave time for the windows to appear and paint.
        SetTimer(nullptr, 0, 1500, nullptr);
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_TIMER && msg->hwnd == nullptr) {
            // The panel fills its dock bar's client area.
            CRect rc;
            bar.GetClientRect(&rc);
            panel.MoveWindow(rc);
            // The resized panel still has to repaint; its pending messages are handled here so
            // that the picture shows the new size.
            PumpWaitingMessages();
            QScreen* screen = QGuiApplication::primaryScreen();
            // Window 0 means the whole screen, so frame and dialog are both in the picture and the
            // rectangles, being in screen coordinates, refer to it.
            screen->grabWindow(0).save(QString::fromStdString(screenshot));
            auto* frame = static_cast<CFrameWnd*>(m_pMainWnd);
            std::ofstream out(parts);
            out << RectText("view", frame->GetActiveView()) << RectText("bar", &panel) << RectText("dialog", &dialog)
                << RectText("status", &status) << "screen " << screen->geometry().width() << " "
                << screen->geometry().height() << "\n";
            // The windows go only after their rectangles are written, since RectText needs them
            // alive. Returning TRUE keeps the timer message from being dispatched further.
            dialog.DestroyWindow();
            m_pMainWnd->DestroyWindow();
            return TRUE;
        }
        return CWinApp::PreTranslateMessage(msg);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist before AfxWinMain, which is not handed it and finds it
    // through the framework.
    DemoApp app;
    return AfxWinMain(argc, argv);
}
