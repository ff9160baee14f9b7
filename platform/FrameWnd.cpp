/*
 * Implements the frame window on top of a QMainWindow. LoadFrame creates the window, and its
 * creation message runs OnCreate, OnCreateClient and CreateView, so the first view exists before
 * the menu and the accelerators are loaded. The active view leads to the document used for the
 * title and for closing, and it is asked first about commands. DockControlBar fills
 * m_listControlBars, which the status text, the bar lookup and the saved bar state all walk. The
 * frame deletes itself once its window is gone.
 */
#include "platform/FrameWnd.h"

#include "platform/TimerClock.h"

#include "platform/CmdUI.h"
#include "platform/ControlBar.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/KeyRouting.h"
#include "platform/MenuImpl.h"
#include "platform/Profile.h"
#include "platform/QtBridge.h"
#include "platform/ResourceScript.h"
#include "platform/TimerClock.h"
#include "platform/View.h"
#include "platform/WinApp.h"
#include "platform/WndImpl.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QStatusBar>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopup)
    ON_MESSAGE(WM_MENUSELECT, OnMenuSelect)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

namespace {

// Gives null when the frame has no window yet or its outer widget is not a QMainWindow, so callers
// must check the result.
QMainWindow* MainOf(const CWnd* frame)
{
    return frame && frame->Impl() ? qobject_cast<QMainWindow*>(frame->Impl()->outer.data()) : nullptr;
}

Qt::DockWidgetArea AreaOf(UINT dockBarId, DWORD style)
{
    // An id that names a side wins over the bar's own style. For any other id the alignment bits
    // decide, tested left, right, then bottom, with top as the fallback.
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP: return Qt::TopDockWidgetArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightDockWidgetArea;
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomDockWidgetArea;
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftDockWidgetArea;
    default: break;
    }
    if (style & CBRS_ALIGN_LEFT) return Qt::LeftDockWidgetArea;
    if (style & CBRS_ALIGN_RIGHT) return Qt::RightDockWidgetArea;
    if (style & CBRS_ALIGN_BOTTOM) return Qt::BottomDockWidgetArea;
    return Qt::TopDockWidgetArea;
}

} // namespace

CFrameWnd::CFrameWnd() { m_widgetKind = WidgetKind::MainFrame; }

CFrameWnd::~CFrameWnd()
{
    if (m_hAccelTable) DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_nIDHelp = resourceId;
    std::string all = LoadResString(resourceId);
    // Only the part before the first newline is the title: "Paint\nDrawing" gives "Paint". Without
    // a newline find returns npos and substr takes the whole string.
    m_strTitle = all.substr(0, all.find('\n'));
    if (m_strTitle.empty() && AfxGetApp()) m_strTitle = AfxGetApp()->m_pszAppName;
    m_pCreateContext = context;
    // WS_VISIBLE is masked out so the frame stays hidden while it is being filled;
    // InitialUpdateFrame can show it later. The context travels as the creation parameter, where
    // OnCreate picks it up, and the member points to it only during this call.
    const BOOL ok = CreateEx(0, "AfxFrameOrView", m_strTitle.c_str(), style & ~WS_VISIBLE, 0, 0, 800, 600,
                             parent ? parent->m_hWnd : nullptr, 0, context);
    m_pCreateContext = nullptr;
    if (!ok) return FALSE;
    // A missing menu or accelerator table does not fail the load; PreTranslateMessage simply skips
    // a null table.
    if (m_menu.LoadMenu(resourceId)) SetMenu(&m_menu);
    m_hAccelTable = LoadAccelerators(nullptr, resourceId);
    return TRUE;
}

BOOL CFrameWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect, CWnd* parent,
                       const char*, DWORD exStyle, CCreateContext* context)
{
    m_strTitle = title ? title : "";
    // Unlike LoadFrame, this passes the caller's style on unchanged and loads no menu or
    // accelerators. The corners become a size: left 100 and right 900 give a width of 800.
    return CreateEx(exStyle, className ? className : "AfxFrameOrView", title, style, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, 0, context);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    auto* context = static_cast<CCreateContext*>(cs ? cs->lpCreateParams : nullptr);
    // Returning -1 from the creation message makes the window's creation fail.
    if (!OnCreateClient(cs, context)) return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    // A frame without a view class is valid: it starts with an empty client area and creation goes
    // on.
    if (context && context->m_pNewViewClass) return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    if (!context || !context->m_pNewViewClass) return nullptr;
    auto* view = dynamic_cast<CWnd*>(context->m_pNewViewClass->CreateObject());
    if (!view) return nullptr;
    CRect rc;
    GetClientRect(&rc);
    // The id matters later: RecalcLayout resizes only the child with AFX_IDW_PANE_FIRST, so a view
    // made under another id keeps the size it gets here.
    if (!view->CreateEx(0, "AfxFrameOrView", "", WS_CHILD | WS_VISIBLE, rc, this, id, context)) return nullptr;
    if (auto* v = dynamic_cast<CView*>(view)) {
        if (context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(v);
        // Only the first view becomes active by itself; later ones need SetActiveView.
        if (!m_pActiveView) m_pActiveView = v;
    }
    return view;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* old = m_pActiveView;
    // The member changes before the views are told, so a handler that asks the frame already finds
    // the new view. The old view hears of it before the new one; setting the same view again sends
    // only the activation.
    m_pActiveView = view;
    if (notify) {
        if (old && old != view) old->OnActivateView(FALSE, view, old);
        if (view) view->OnActivateView(TRUE, view, old);
    }
}

CDocument* CFrameWnd::GetActiveDocument() const { return m_pActiveView ? m_pActiveView->GetDocument() : nullptr; }

void CFrameWnd::RecalcLayout(BOOL)
{
    // The bars are laid out by the main window; the pane fills the client area.
    CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST);
    // The frame can be sized while it has no pane.
    if (!pane) return;
    CRect rc;
    GetClientRect(&rc);
    pane->MoveWindow(rc);
}

void CFrameWnd::OnSize(UINT, int, int) { RecalcLayout(); }

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible)
{
    // The views get their first update before the title is set and the window is shown, so the
    // frame does not appear with views that are not yet set up.
    if (doc)
        for (CView* view : doc->GetViews()) view->OnInitialUpdate();
    OnUpdateFrameTitle(TRUE);
    if (makeVisible) {
        ShowWindow(AfxGetApp() ? AfxGetApp()->m_nCmdShow : SW_SHOW);
        UpdateWindow();
    }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* doc = GetActiveDocument();
    // A document "Flower" in a frame titled "Paint" shows as "Flower - Paint"; an untitled
    // document leaves just "Paint".
    if (addToTitle && doc && !doc->GetTitle().empty()) SetWindowText(doc->GetTitle() + " - " + m_strTitle);
    else SetWindowText(m_strTitle);
}

void CFrameWnd::SetMessageText(const std::string& text)
{
    // The message pane is the first pane of the frame's status bar.
    for (CControlBar* bar : m_listControlBars)
        if (bar && bar->GetSafeHwnd() && bar->GetDlgCtrlID() == static_cast<int>(AFX_IDW_STATUS_BAR)) {
            bar->SetWindowText(text);
            return;
        }
    // Reached when no listed bar is a status bar with a window. QMainWindow::statusBar creates a
    // bar if there is none.
    if (QMainWindow* main = MainOf(this)) main->statusBar()->showMessage(ToQ(text));
}

std::string CFrameWnd::GetMessageString(UINT id)
{
    const std::string all = LoadResString(id);
    // The prompt is the text before the first newline: "Open a drawing\nOpen" gives "Open a
    // drawing".
    return all.substr(0, all.find('\n'));
}

LRESULT CFrameWnd::OnMenuSelect(WPARAM wParam, LPARAM lParam)
{
    // The low word holds the item's id and the high word its flags. Flags of 0xFFFF with a null
    // menu handle are the Windows sign that the menu was closed.
    const UINT id = LOWORD(static_cast<DWORD>(wParam)), flags = HIWORD(static_cast<DWORD>(wParam));
    if (flags == 0xFFFF && lParam == 0) {
        // The menus have closed: the idle text comes back.
        SetMessageText(LoadResString(AFX_IDS_IDLEMESSAGE));
        return 0;
    }
    // A submenu's own item and a separator have no prompt: the pane goes blank.
    SetMessageText(id == 0 || (flags & (MF_POPUP | MF_SEPARATOR)) ? std::string() : GetMessageString(id));
    return 0;
}

void CFrameWnd::OnClose()
{
    // FALSE from SaveModified keeps the window open, so the check has to come before
    // DestroyWindow.
    if (CDocument* doc = GetActiveDocument(); doc && !doc->SaveModified()) return;
    DestroyWindow();
}

LRESULT CFrameWnd::OnInitMenuPopup(WPARAM wParam, LPARAM)
{
    // Each command item asks its update handler before the menu shows.
    CMenu* popup = CMenu::FromHandle(reinterpret_cast<HMENU>(wParam));
    if (!popup) return 0;
    CCmdUI state;
    state.m_pMenu = popup;
    state.m_nIndexMax = static_cast<UINT>(popup->GetMenuItemCount());
    for (UINT i = 0; i < state.m_nIndexMax; ++i) {
        const UINT id = popup->GetMenuItemID(static_cast<int>(i));
        // These are the ids of separators and of items that open a submenu; neither carries a
        // command to ask about.
        if (id == 0 || id == 0xFFFFFFFFu) continue;
        state.m_nIndex = i;
        state.m_nID = id;
        state.DoUpdate(this, m_bAutoMenuEnable);
    }
    return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) { return 0; }

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // The order sets the priority: the active view, then the frame, then the application. The
    // first one to handle the command ends the search, so a view can take over a command that the
    // frame also handles.
    if (m_pActiveView && m_pActiveView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    // Only key presses are looked up in the table. FALSE here lets the message go on to its window
    // as usual.
    if (m_hAccelTable && msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)) {
        // A modal window holds the keys: the main window's table is not asked while one is up
        // (a loop that pumps for a modal window reads keys typed into it, too).
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd == this && AfxModalWindowUp()) return FALSE;
        // Ctrl+A in a number field selects its text; it must not also select every object.
        if (ControlKeepsKey(CWnd::FromHandle(msg->hwnd), *msg)) return FALSE;
        return TranslateAccelerator(m_hWnd, m_hAccelTable, msg);
    }
    return FALSE;
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The pointer is cleared first so that nothing finds the dying frame through the
        // application. Losing the main window also ends the message loop; other frames close
        // without that.
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // Frames are made with new, by the template or the program, and go with their window.
    delete this;
}

// ---- control bars ----------------------------------------------------------------------------

void CFrameWnd::EnableDocking(DWORD dockStyle)
{
    QMainWindow* main = MainOf(this);
    if (!main) return;
    // The docks' animation runs by the wall: on a held timers' clock (TimerClock.h) a dock goes to
    // its place at once, or what the program meets next would depend on how far it had got.
    QMainWindow::DockOptions options = QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks;
    if (!TimerClockHeld()) options |= QMainWindow::AnimatedDocks;
    main->setDockOptions(options);
    (void)dockStyle;
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const RECT*)
{
    QMainWindow* main = MainOf(this);
    if (!main || !bar || !bar->Impl()) return;
    // A bar whose outer widget is not a dock widget is not moved, but it still enters the list,
    // where SetMessageText and GetControlBar can find it.
    if (auto* dock = qobject_cast<QDockWidget*>(bar->Impl()->outer.data())) {
        main->addDockWidget(AreaOf(dockBarId, bar->m_dwStyle), dock);
        dock->setFloating(false);
    }
    // Docking a bar again must not list it twice. LoadBarState also depends on this: it docks bars
    // while walking the same list, which must not grow under it.
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end())
        m_listControlBars.push_back(bar);
}

void CFrameWnd::FloatControlBar(CControlBar* bar, POINT point, DWORD)
{
    if (!bar || !bar->Impl()) return;
    if (auto* dock = qobject_cast<QDockWidget*>(bar->Impl()->outer.data())) {
        // The dock must float before it is moved, because the main window's layout sets the place
        // of a docked one. Floating does not list the bar, so it must have been docked once for
        // its state to be saved.
        dock->setFloating(true);
        dock->move(ToQ(point));
    }
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL)
{
    // SW_SHOWNA shows the bar without activating it.
    if (bar) bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    for (CControlBar* bar : m_listControlBars)
        if (bar->GetDlgCtrlID() == static_cast<int>(id)) return bar;
    return nullptr;
}

void CFrameWnd::SaveBarState(const std::string& profileName) const
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    const CProfileBatch batch(GetAppProfile());
    char section[256];
    std::snprintf(section, sizeof(section), "%s-Main", profileName.c_str());
    app->WriteProfileInt(section, "Bars", static_cast<int>(m_listControlBars.size()));
    for (const CControlBar* bar : m_listControlBars) {
        // Each bar has a section named after its control id: profile "Tools" and id 7 give
        // "Tools-Bar7". LoadBarState builds the same names, so both must change together, and ids
        // must differ between bars.
        std::snprintf(section, sizeof(section), "%s-Bar%d", profileName.c_str(), bar->GetDlgCtrlID());
        app->WriteProfileInt(section, "BarID", bar->GetDlgCtrlID());
        app->WriteProfileInt(section, "Visible", bar->GetStyle() & WS_VISIBLE ? 1 : 0);
        app->WriteProfileInt(section, "Floating", bar->IsFloating() ? 1 : 0);
        app->WriteProfileInt(section, "DockBar", static_cast<int>(bar->GetDockBarId()));
        const CSize size = bar->GetBarSize();
        const bool vertical = bar->GetDockBarId() == AFX_IDW_DOCKBAR_LEFT || bar->GetDockBarId() == AFX_IDW_DOCKBAR_RIGHT;
        // Bars docked left or right store their size under other keys than the rest, so saving one
        // orientation leaves the size stored for the other untouched.
        app->WriteProfileInt(section, vertical ? "sizeVert.cx" : "sizeHorz.cx", size.cx);
        app->WriteProfileInt(section, vertical ? "sizeVert.cy" : "sizeHorz.cy", size.cy);
        CRect rc;
        bar->GetWindowRect(&rc);
        app->WriteProfileInt(section, "XPos", rc.left);
        app->WriteProfileInt(section, "YPos", rc.top);
    }
}

void CFrameWnd::LoadBarState(const std::string& profileName)
{
    CWinApp* app = AfxGetApp();
    if (!app) return;
    char section[256];
    // Only bars already in the list are restored, so the program must create and dock them before
    // calling this.
    for (CControlBar* bar : m_listControlBars) {
        std::snprintf(section, sizeof(section), "%s-Bar%d", profileName.c_str(), bar->GetDlgCtrlID());
        // A bar without a saved section reads -1 here and keeps its present place, size and
        // visibility.
        if (static_cast<int>(app->GetProfileInt(section, "BarID", -1)) != bar->GetDlgCtrlID()) continue;
        const UINT side = app->GetProfileInt(section, "DockBar", AFX_IDW_DOCKBAR_LEFT);
        // This must match the choice in SaveBarState, or the size would be read from the other
        // orientation's keys.
        const bool vertical = side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT;
        if (app->GetProfileInt(section, "Floating", 0)) {
            FloatControlBar(bar, POINT{static_cast<LONG>(app->GetProfileInt(section, "XPos", 100)),
                                       static_cast<LONG>(app->GetProfileInt(section, "YPos", 100))});
        } else {
            DockControlBar(bar, side);
        }
        const CSize size(static_cast<LONG>(app->GetProfileInt(section, vertical ? "sizeVert.cx" : "sizeHorz.cx", 0)),
                         static_cast<LONG>(app->GetProfileInt(section, vertical ? "sizeVert.cy" : "sizeHorz.cy", 0)));
        // Missing entries read as 0 by 0, which leaves the bar's size alone.
        if (size.cx > 0 || size.cy > 0) bar->SetBarSize(size);
        // Visibility comes last, after the bar has been placed and sized; without a saved value
        // the bar is shown.
        ShowControlBar(bar, app->GetProfileInt(section, "Visible", 1) != 0, FALSE);
    }
}
