/*
 * Puts a Windows-style window object on top of Qt widgets. CreateEx turns a style and class into
 * an outer widget and a client widget, held in m_impl, and registers a handle; the registry then
 * maps handles and widgets back to the object. Messages enter through WindowProc, go to OnWndMsg
 * and the message maps, and end in DefWindowProc when no handler takes them. Parent, child,
 * visible and enabled state are read from the live widgets, while owner, text, scroll values and
 * the invalid region are stored. DestroyWindow undoes it all, with PostNcDestroy last because it
 * may delete the object.
 */
#include "platform/Wnd.h"

#include "platform/CaptionFrame.h"
#include "platform/WorkArea.h"

#include "platform/CmdUI.h"

#include "platform/ControlStyles.h"
#include "platform/ControlWidgets.h"
#include "platform/CursorImpl.h"
#include "platform/Folders.h"
#include "platform/GdiImpl.h"
#include "platform/MenuImpl.h"
#include "platform/ModalScript.h"
#include "platform/PaintNesting.h"
#include "platform/QtBridge.h"
#include "platform/WinApp.h"
#include "platform/WndImpl.h"
#include "platform/WndProcCall.h"
#include "platform/WndRegistry.h"
#include "platform/ScrollFrame.h"
#include "platform/WndWidget.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QScreen>

#include <algorithm>
#include <mutex>

// DestroyWindow uses this depth to choose between deleting a widget at once and deferring it until
// the running handlers have returned.
int AfxHandlerDepth();
void AfxKillWindowTimers(HWND hwnd);
void AfxDropWindowCalls(HWND hwnd);

namespace {

// The close button of a top-level window that Qt draws itself (the docking frame's main window):
// the window decides, as on WM_CLOSE (a frame asks about unsaved work, then destroys itself and
// ends the program). Left to Qt, the window would only hide, and the program would run on unseen.
class CCloseAsMessage : public QObject {
public:
    using QObject::QObject;

protected:
    // Refuses Qt's close and hands the decision to the window. The event is ignored before the
    // message goes out, and nothing of the window is touched afterwards, since the WM_CLOSE
    // handler may have destroyed it.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Close) return false;
        e->ignore();
        if (CWnd* wnd = AfxWndOfWidget(qobject_cast<QWidget*>(watched)); wnd && wnd->m_hWnd)
            SendMessage(wnd->m_hWnd, WM_CLOSE, 0, 0);
        // Returning true keeps the event from the widget, whose own close handling would otherwise
        // still run.
        return true;
    }
};

// The widget that holds the window's children and gives its client coordinates. Null for a null
// window or one without an implementation, so callers test the result instead of the window.
QWidget* ClientOf(const CWnd* wnd)
{
    return wnd && wnd->Impl() ? wnd->Impl()->client.data() : nullptr;
}

// The widget that stands for the whole window, with its frame, bars or title. It is the same as
// the client widget for standard controls and for plain windows.
QWidget* OuterOf(const CWnd* wnd)
{
    return wnd && wnd->Impl() ? wnd->Impl()->outer.data() : nullptr;
}

} // namespace

// ---- CWnd ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }
const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    // The all-zero entry ends the list: CWnd handles nothing by map itself, and a search goes on
    // to CCmdTarget's map.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}

CWnd::CWnd() = default;

// When this runs the derived part of the object is already gone, so the messages sent by
// DestroyWindow reach CWnd's own virtual functions. A derived class that wants its WM_DESTROY
// handler called must have its window destroyed before its destructor ends.
CWnd::~CWnd()
{
    if (m_hWnd) {
        // A window object going away takes its window with it; it must not delete itself again.
        m_autoDeleteChild = false;
        DestroyWindow();
    }
}

// Looks the handle up in the registry under its lock. A handle that was forgotten by DestroyWindow
// gives null, which is what lets IsWindow and the handle functions below turn stale handles away.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd) return nullptr;
    WndRegistry& r = AfxWndRegistry();
    std::lock_guard guard(r.lock);
    auto it = r.windows.find(hwnd);
    return it == r.windows.end() ? nullptr : it->second;
}

void CWnd::AttachImpl(std::unique_ptr<CWndImpl> impl) { m_impl = std::move(impl); }

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// Adds WS_CHILD whatever the caller passed, so a parent is required: CreateEx fails without one.
BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void* createParam)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, createParam);
}

// Turns the edges into a position and a size: {10, 20, 110, 70} becomes 10, 20 with 100 by 50.
BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* createParam)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, id, createParam);
}

// Works in a fixed order: PreCreateWindow, implementation and handle, widgets, registry mapping,
// placement, WM_CREATE, showing. The later steps read what the earlier ones set, so a new kind of
// widget must have both outer and client assigned before the mapping.
BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parentHwnd, UINT idOrMenu, void* createParam)
{
    EnsureQtApplication();
    // One object holds one window at a time; a second creation is refused and the first window
    // stays as it is.
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs;
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parentHwnd;
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(idOrMenu));
    cs.lpCreateParams = createParam;
    if (!PreCreateWindow(cs)) return FALSE;
    // PreCreateWindow may have edited the structure, so the styles are read back from it; class,
    // name, parent and id are also taken from it below.
    style = static_cast<DWORD>(cs.style);
    exStyle = cs.dwExStyle;

    CWnd* parent = FromHandle(cs.hwndParent);
    const bool child = (style & WS_CHILD) != 0;
    // Refused before a handle or widget exists, so there is nothing to undo.
    if (child && !parent) return FALSE;

    auto impl = std::make_unique<CWndImpl>();
    impl->wnd = this;
    impl->className = cs.lpszClass ? cs.lpszClass : "AfxWnd";
    impl->style = style;
    impl->exStyle = exStyle;
    // For a child the menu field carries its control id, for instance 1001 stored as a pointer
    // value; a top-level window gets the id 0.
    impl->id = child ? static_cast<int>(reinterpret_cast<std::uintptr_t>(cs.hMenu)) : 0;
    impl->text = cs.lpszName ? cs.lpszName : "";
    // A child keeps no owner here: GetParent finds its parent through the widget tree, so it stays
    // right when the widget is moved.
    impl->owner = child ? nullptr : cs.hwndParent;
    WNDCLASS wc;
    // A registered class supplies the cursor, background brush and class style. An unregistered
    // name is no error: the window gets the arrow, and unless a brush is set later WM_ERASEBKGND
    // leaves its background alone.
    if (GetClassInfo(nullptr, impl->className.c_str(), &wc)) {
        impl->classCursor = wc.hCursor;
        impl->classBrush = wc.hbrBackground;
        impl->classStyle = wc.style;
    } else {
        impl->classCursor = AfxStandardCursor(IDC_ARROW);
    }
    // The raw pointer stays good after the move, because the unique_ptr changes hands and the
    // implementation itself does not move. It ends with m_impl, so it must not be used once
    // WM_CREATE has been sent.
    CWndImpl* d = impl.get();
    m_impl = std::move(impl);
    m_hWnd = AfxNewHandle(this);
    d->hwnd = m_hWnd;

    // A child sits in its parent's client widget, in client coordinates; a top-level window is
    // attached to the owner's outer widget, which keeps it with that window without putting it
    // inside.
    QWidget* parentWidget = child ? ClientOf(parent) : OuterOf(parent);
    Qt::WindowFlags flags;
    if (!child) {
        flags = m_widgetKind == WidgetKind::Dialog ? Qt::Dialog : Qt::Window;
        // This replaces the flags instead of adding to them, so it has to come before the lines
        // that add single flags.
        if (exStyle & WS_EX_TOOLWINDOW) flags = Qt::Tool;
        if ((style & WS_POPUP) && !(style & WS_CAPTION)) flags |= Qt::FramelessWindowHint;
        // A title bar carries the buttons the style asks for, and no more: a window without a
        // maximise box (the floating Color And Texture window, a dialog) is not maximised, which
        // would leave its content at its size in the corner of a screen-sized window.
        if (style & WS_CAPTION) {
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
            if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
        }
        if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    }
    // A standard control is one widget serving as both outer and client. Null means the class is
    // not one of those, and the widget kind and style decide below.
    QWidget* control = AfxCreateControlWidget(this, cs, parentWidget);
    if (control) {
        d->outer = control;
        d->client = control;
    } else if (m_widgetKind == WidgetKind::DockBar) {
        auto* dock = new QDockWidget(ToQ(d->text), parentWidget);
        // Qt's main window recognises docks by object name when it saves or restores its layout,
        // so the name is built from the id: a bar with the id 59 is "Bar59".
        dock->setObjectName(QStringLiteral("Bar%1").arg(d->id));
        // A bar's tooltips show whether or not its window has the keyboard, as a control bar's
        // do (a floating bar is a window of its own).
        dock->setAttribute(Qt::WA_AlwaysShowToolTips);
        // The dock is the outer widget, with title and border; the program's drawing and child
        // windows go to this inner one.
        auto* inside = new CWndWidget(this, dock, Qt::Widget);
        dock->setWidget(inside);
        d->outer = dock;
        d->client = inside;
    } else if (m_widgetKind == WidgetKind::StatusBar) {
        auto* bar = new QStatusBar(parentWidget);
        d->outer = bar;
        d->client = bar;
    } else if (m_widgetKind == WidgetKind::ToolBar) {
        auto* bar = new QToolBar(ToQ(d->text), parentWidget);
        bar->setObjectName(QStringLiteral("ToolBar%1").arg(d->id));
        d->outer = bar;
        d->client = bar;
    } else if (m_widgetKind == WidgetKind::MainFrame) {
        auto* main = new QMainWindow(parentWidget, flags);
        main->setAttribute(Qt::WA_AlwaysShowToolTips);
        // The central widget is the frame's client area. Tool bars and status bars are children of
        // the main window beside it, which is why GetChildren looks through both widgets.
        auto* central = new CWndWidget(this, main, Qt::Widget);
        main->setCentralWidget(central);
        d->outer = main;
        d->client = central;
    } else if (style & (WS_HSCROLL | WS_VSCROLL)) {
        // The window's own scroll bars take their room from the client area.
        auto* frame = new CScrollFrame(this, parentWidget, flags, (style & WS_BORDER) != 0);
        auto* w = new CWndWidget(this, frame, Qt::Widget);
        frame->SetClient(w);
        d->outer = frame;
        d->client = w;
        // Kept so that SetScrollPos and ShowScrollBar can reach the bars. A window created without
        // a scroll style has no such frame, and its scroll values are then stored without being
        // shown.
        d->scrollFrame = frame;
        if (style & WS_HSCROLL) frame->ShowBar(SB_HORZ, true);
        if (style & WS_VSCROLL) frame->ShowBar(SB_VERT, true);
    } else if (child && (style & WS_CAPTION) == WS_CAPTION) {
        // A captioned child draws its own title bar above the client area.
        auto* frame = new CCaptionFrame(this, parentWidget);
        // This branch wants both bits of WS_CAPTION, one of which is WS_BORDER, so a child that
        // merely has a border goes on to the plain widget below.
        auto* w = new CWndWidget(this, frame, Qt::Widget);
        frame->SetClient(w);
        frame->SetTitle(ToQ(d->text));
        d->outer = frame;
        d->client = w;
    } else {
        auto* w = new CWndWidget(this, parentWidget, flags);
        d->outer = w;
        d->client = w;
    }
    // Both widgets lead back to this object. A lookup from either finds the window, and
    // GetChildren can tell a window's own client widget from a child.
    AfxMapWidget(d->outer, this);
    if (d->client != d->outer) AfxMapWidget(d->client, this);
    // A plain window widget sends WM_CLOSE itself; a bar's close button only hides the bar.
    if (!child && !dynamic_cast<CWndWidget*>(d->outer.data()) && !qobject_cast<QDockWidget*>(d->outer.data()))
        d->outer->installEventFilter(new CCloseAsMessage(d->outer));
    // Closing must not free the widget behind the object's back: DestroyWindow decides when it
    // goes.
    d->outer->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!child) d->outer->setWindowTitle(ToQ(d->text));
    // The value 0x80000000 as width or height leaves both size and position to Qt. As x or y alone
    // it counts as 0: x 0x80000000, y 40, 200 by 100 is placed at 0, 40.
    if (width != static_cast<int>(0x80000000) && height != static_cast<int>(0x80000000)) {
        const QPoint pos(x == static_cast<int>(0x80000000) ? 0 : x, y == static_cast<int>(0x80000000) ? 0 : y);
        const QSize size(width, height);
        AfxPlaceWindow(this, &pos, &size);
    }
    // Set on the widget directly, not through EnableWindow, so a window that starts disabled gets
    // no WM_ENABLE before its WM_CREATE.
    if (style & WS_DISABLED) d->outer->setEnabled(false);
    if (control) AfxAlignSpin(this);

    // Needs the client widget, so it can't move above the branches that make it.
    if (exStyle & WS_EX_ACCEPTFILES) DragAcceptFiles(TRUE);
    // WM_CREATE may refuse: the window goes again.
    if (::SendMessage(m_hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // A WM_CREATE handler can destroy the window and still answer something other than -1; the
    // implementation is then gone and there is nothing to show.
    if (!m_hWnd) return FALSE;
    AfxCheckSize(this);
    // Shown after WM_CREATE, so that the controls its handler makes are there when the window
    // first appears.
    if (style & WS_VISIBLE) ShowWindow(style & WS_MAXIMIZE ? SW_SHOWMAXIMIZED : SW_SHOW);
    return TRUE;
}

// Returns FALSE when there is no window, so a second call does no harm while the object lives. The
// handle stays valid through WM_DESTROY, the children's destruction and WM_NCDESTROY, since
// messages are delivered by handle; it is forgotten after them.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd || !m_impl) return FALSE;
    const HWND h = m_hWnd;
    // Windows lent to this one are Qt children of its outer widget and would be deleted along with
    // it, so they go back to their owners first, while the handle that identifies the loans still
    // exists.
    AfxEndWindowLoans(this);
    ::SendMessage(h, WM_DESTROY, 0, 0);
    // The children go after WM_DESTROY, so its handler can still read their contents. GetChildren
    // returns a list of its own, which does not change as children leave the widget tree.
    for (CWnd* child : GetChildren()) child->DestroyWindow();
    if (::GetCapture() == h) ::ReleaseCapture();
    AfxKillWindowTimers(h);
    AfxDropWindowCalls(h);
    ::SendMessage(h, WM_NCDESTROY, 0, 0);
    if (QWidget* outer = m_impl->outer) {
        // The widget may live on until the event loop deletes it, so it is taken out of the
        // registry and detached from this object before that.
        AfxMapWidget(outer, nullptr);
        if (auto* plain = dynamic_cast<CWndWidget*>(outer)) plain->Detach();
        if (m_impl->scrollFrame) m_impl->scrollFrame->Detach();
        if (auto* caption = dynamic_cast<CCaptionFrame*>(outer)) caption->Detach();
        if (QWidget* client = m_impl->client; client && client != outer) {
            AfxMapWidget(client, nullptr);
            if (auto* plain = dynamic_cast<CWndWidget*>(client)) plain->Detach();
        }
        // A widget the window does not own is left in place; it has merely lost its tie to this
        // object.
        if (m_impl->ownsWidget) {
            outer->hide();
            // Inside a handler the widget may be the one whose event is running: it goes once
            // the handlers have returned. Otherwise it goes now.
            if (AfxHandlerDepth() > 0) outer->deleteLater();
            else delete outer;
        }
    }
    AfxForgetHandle(h);
    // Cleared before PostNcDestroy, because a delete there runs the destructor, which would
    // destroy the window again if it still saw a handle.
    m_hWnd = nullptr;
    m_impl.reset();
    PostNcDestroy();
    // PostNcDestroy may have deleted this object: nothing of it is touched any more.
    return TRUE;
}

void CWnd::OnNcDestroy() { Default(); }

void CWnd::PostNcDestroy()
{
    // Objects the layer made for itself are deleted here; one that belongs to the program stays
    // and can create another window.
    if (m_autoDeleteChild) delete this;
}

// Takes over a live window without touching its handle or widgets, so handles held elsewhere stay
// good and now lead to this object. Fails for an unknown handle, for the window's present object,
// and when this object already has a window.
BOOL CWnd::SubclassWindow(HWND hwnd)
{
    CWnd* old = FromHandle(hwnd);
    if (!old || old == this || m_hWnd) return FALSE;
    // The window moves to this object; the object that held it lets go (and is deleted when
    // the layer made it).
    m_impl = std::move(old->m_impl);
    m_impl->wnd = this;
    m_hWnd = hwnd;
    // Must be cleared before the old object is deleted below, or its destructor would destroy the
    // window just taken over.
    old->m_hWnd = nullptr;
    {
        WndRegistry& r = AfxWndRegistry();
        std::lock_guard guard(r.lock);
        r.windows[hwnd] = this;
        // The widget entries are moved as well as the handle, since parent and child lookups start
        // from widgets.
        for (auto& [widget, wnd] : r.widgets)
            if (wnd == old) wnd = this;
    }
    if (auto* plain = dynamic_cast<CWndWidget*>(m_impl->client.data())) plain->Reattach(this);
    if (old->m_autoDeleteChild) delete old;
    // Called last, when handle, implementation and registry all belong to this object and the hook
    // can use the window.
    PreSubclassWindow();
    return TRUE;
}

// The control must already exist among the parent's direct children; a missing parent or id gives
// FALSE.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    CWnd* item = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    // The window stays with a plain object the layer owns.
    if (!m_hWnd) return nullptr;
    HWND h = m_hWnd;
    auto* holder = new CWnd;
    // Nothing else owns the holder: it is deleted when the window is destroyed, or by
    // SubclassWindow when another object takes the window over.
    holder->SetAutoDelete(true);
    holder->m_impl = std::move(m_impl);
    holder->m_impl->wnd = holder;
    holder->m_hWnd = h;
    m_hWnd = nullptr;
    WndRegistry& r = AfxWndRegistry();
    std::lock_guard guard(r.lock);
    r.windows[h] = holder;
    for (auto& [widget, wnd] : r.widgets)
        if (wnd == this) wnd = holder;
    return h;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) { return ::SendMessage(m_hWnd, message, wParam, lParam); }
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) { return ::PostMessage(m_hWnd, message, wParam, lParam); }

// Sends to the children, and with deep set to their children too, a parent before its own
// descendants.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    for (CWnd* child : GetChildren()) {
        // Noted before sending, because the handler may destroy the child and with it the object;
        // the pointer is used again after IsWindow has found the handle still registered.
        HWND h = child->m_hWnd;
        ::SendMessage(h, message, wParam, lParam);
        if (deep && IsWindow(h)) child->SendMessageToDescendants(message, wParam, lParam, deep);
    }
}

// Handlers come first and the default second. A handler that also wants the default behaviour
// calls Default().
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Commands and notifications go their own way through OnCommand and OnNotify; other messages are
// looked up in the message map. FALSE leaves *result untouched and sends the message on to
// DefWindowProc, also for a command or notification that nobody took.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *result = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        LRESULT r = 0;
        if (OnNotify(wParam, lParam, &r)) {
            *result = r;
            return TRUE;
        }
        return FALSE;
    }
    if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message)) {
        *result = entry->pfn(this, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

// Splits a WM_COMMAND into id (low word) and notification code (high word) and routes it. A key
// arrives as code 1 without a control: wParam 0x00018003 with lParam 0 is id 0x8003, and its code
// 1 becomes CN_COMMAND. With a control in lParam, code 1 stays that control's notification.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    UINT code = HIWORD(static_cast<DWORD>(wParam));
    if (code == 1 && lParam == 0) code = CN_COMMAND; // accelerators (no control) are commands
    if (lParam == 0 && code == CN_COMMAND && id != 0) {
        // A menu item or key whose command has become disabled since the menu was drawn does
        // nothing: its update handler is asked once more before the command is routed.
        CTestCmdUI state;
        state.m_nID = id;
        OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        // TRUE counts as handled, so a disabled command ends here and does not go on to default
        // processing.
        if (!state.m_bEnabled) return TRUE;
    }
    return OnCmdMsg(id, static_cast<int>(code), nullptr, nullptr);
}

// Looks for an entry that fits both the notification code and the sender's id. FALSE, also for a
// null header, lets the message go on to DefWindowProc.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) return FALSE;
    const AFX_MSGMAP_ENTRY* entry = FindCommandEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
    if (!entry) return FALSE;
    *result = entry->pfn(this, 0, lParam);
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Repeats the message being handled with its original parameters. The stack is searched from the
// newest call, so with nested messages this window's innermost one is found and those of other
// windows are passed over. Outside a handler it does nothing and returns 0.
LRESULT CWnd::Default()
{
    for (auto it = AfxWndProcCalls().rbegin(); it != AfxWndProcCalls().rend(); ++it)
        if (it->wnd == this) return DefWindowProc(it->message, it->wParam, it->lParam);
    return 0;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The procedure of a control class gets the message first; what it does not mark as handled
    // falls to the common defaults below.
    if (m_impl && m_impl->classProc) {
        bool handled = false;
        const LRESULT r = m_impl->classProc(this, message, wParam, lParam, &handled);
        if (handled) return r;
    }
    switch (message) {
    case WM_CLOSE:
        // A window that wants to ask before closing must handle WM_CLOSE itself, as the default
        // destroys it at once.
        DestroyWindow();
        return 0;
    case WM_PAINT: {
        CPaintDC dc(this); // validates
        return 0;
    }
    case WM_ERASEBKGND: {
        // 0 tells the sender that the background was not erased.
        if (!m_impl || !m_impl->classBrush) return 0;
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        CRect rc;
        GetClientRect(&rc);
        dc->FillRect(&rc, CBrush::FromHandle(m_impl->classBrush));
        return 1;
    }
    case WM_SETCURSOR: {
        // The parent is asked first and asks its own parent in turn, so the outermost window that
        // sets a cursor wins over the class cursors below it.
        if (CWnd* parent = (GetStyle() & WS_CHILD) ? GetParent() : nullptr)
            if (parent->SendMessage(WM_SETCURSOR, wParam, lParam)) return TRUE;
        // A window sets its class cursor only over its own client area, not for a child.
        if (reinterpret_cast<HWND>(wParam) == m_hWnd && LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT && m_impl &&
            m_impl->classCursor) {
            ::SetCursor(m_impl->classCursor);
            return TRUE;
        }
        return FALSE;
    }
    case WM_RBUTTONUP: {
        // Mouse messages carry client coordinates, while WM_CONTEXTMENU carries screen ones: a
        // click at 5, 5 in a window whose client area starts at 100, 200 is sent on as 105, 205.
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(&pt);
        return SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(pt.x, pt.y));
    }
    // A child passes these to its parent, step by step, until a handler takes them or a top-level
    // window ends the chain with 0.
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        if (CWnd* parent = (GetStyle() & WS_CHILD) ? GetParent() : nullptr) return parent->SendMessage(message, wParam, lParam);
        return 0;
    case WM_SETTEXT:
        if (m_impl) {
            // A null pointer empties the text. The stored text is what WM_GETTEXT returns; the
            // widget is told where a title shows: a top-level window, a dock or a captioned child.
            m_impl->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            if (m_impl->outer && (m_impl->outer->isWindow() || qobject_cast<QDockWidget*>(m_impl->outer.data())))
                m_impl->outer->setWindowTitle(ToQ(m_impl->text));
            else if (auto* caption = dynamic_cast<CCaptionFrame*>(m_impl->outer.data()))
                caption->SetTitle(ToQ(m_impl->text));
        }
        return TRUE;
    case WM_GETTEXTLENGTH:
        return m_impl ? static_cast<LRESULT>(m_impl->text.size()) : 0;
    case WM_GETTEXT: {
        if (!m_impl || wParam == 0 || !lParam) return 0;
        auto* buffer = reinterpret_cast<char*>(lParam);
        // wParam counts the terminating zero: "Hello" with a buffer of 4 gives "Hel", the zero at
        // index 3, and the result 3. A size of 0 was turned away above, as the subtraction would
        // wrap around.
        const size_t n = std::min<size_t>(m_impl->text.size(), wParam - 1);
        m_impl->text.copy(buffer, n);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_SETFONT:
        if (m_impl) {
            // The handle is kept even when it names no font, and WM_GETFONT hands back that same
            // handle. A null font leaves the widget's present font as it is.
            m_impl->font = reinterpret_cast<HFONT>(wParam);
            if (GdiFont* f = FontOf(m_impl->font); f && m_impl->outer) m_impl->outer->setFont(f->ToQ());
        }
        return 0;
    case WM_GETFONT:
        return m_impl ? reinterpret_cast<LRESULT>(m_impl->font) : 0;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_DROPFILES:
        // Frees the drop data when no handler took the message; a handler that does take it must
        // call DragFinish itself.
        DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    default:
        return 0;
    }
}

// ---- relations -------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const
{
    // A child's parent is the window its Qt parent widget belongs to; a top-level window has its
    // owner as parent. This difference is what lets GetParentFrame climb from a dialog to the
    // frame that owns it.
    if (!m_impl) return nullptr;
    if (m_impl->style & WS_CHILD) {
        QWidget* outer = m_impl->outer;
        return outer ? AfxWndOfWidget(outer->parentWidget()) : nullptr;
    }
    return FromHandle(m_impl->owner);
}

// Returns the former parent, or owner for a top-level window. The WS_CHILD bit decides which of
// the two changes and is itself left as it is.
CWnd* CWnd::SetParent(CWnd* newParent)
{
    CWnd* old = GetParent();
    if (!m_impl || !m_impl->outer) return old;
    QWidget* outer = m_impl->outer;
    // Qt hides a widget whose parent changes, so a window that was showing has to be shown again
    // at the end.
    const bool visible = !outer->isHidden();
    if (m_impl->style & WS_CHILD) {
        // Qt also moves a reparented child to 0, 0. A control at 12, 30 in the old parent goes
        // back to 12, 30 in the new one.
        const QPoint at = outer->pos();
        outer->setParent(ClientOf(newParent));
        outer->move(at);
    } else {
        // A window given another owner is mapped anew. Placed by its frame, it was placed with
        // the margins of a frame it no longer had until the window manager framed it again, and
        // on a busy desk it came back a title bar lower. Its client rectangle is kept exactly.
        const QRect client = outer->geometry();
        m_impl->owner = newParent ? newParent->m_hWnd : nullptr;
        // The flags are passed on because without them Qt would turn the window into a widget
        // inside its new owner.
        outer->setParent(OuterOf(newParent), outer->windowFlags());
        outer->setGeometry(client);
    }
    if (visible) outer->show();
    return old;
}

// An owner set explicitly comes first, otherwise the parent. A child has no owner of its own until
// SetOwner gives it one.
CWnd* CWnd::GetOwner() const
{
    if (!m_impl) return nullptr;
    if (m_impl->owner) return FromHandle(m_impl->owner);
    return GetParent();
}

// Changes the stored handle and leaves the widget where it is; SetParent is the call that also
// moves the widget under its new owner.
void CWnd::SetOwner(CWnd* owner)
{
    if (m_impl) m_impl->owner = owner ? owner->m_hWnd : nullptr;
}

// Climbs until it reaches a window without WS_CHILD; a child without a parent is its own result.
CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* w = this;
    while (w && (w->GetStyle() & WS_CHILD)) {
        CWnd* p = w->GetParent();
        if (!p) break;
        w = p;
    }
    return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetParentFrame() const
{
    // The nearest top-level ancestor that is a main frame.
    for (CWnd* w = GetParent(); w; w = w->GetParent())
        if (w->m_widgetKind == WidgetKind::MainFrame) return w;
    return nullptr;
}

// Builds the list from the live widget tree: a widget that belongs to a window is reported and not
// entered, while an unregistered one is searched further. The registry lock is held throughout, so
// nothing in the walk may send messages; callers work on the returned list after the lock is
// released.
std::vector<CWnd*> CWnd::GetChildren() const
{
    std::vector<CWnd*> out;
    QWidget* client = ClientOf(this);
    if (!client) return out;
    WndRegistry& r = AfxWndRegistry();
    std::lock_guard guard(r.lock);
    std::function<void(QWidget*)> walk = [&](QWidget* parent) {
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // Owned dialogs and popups are Qt children too but windows of their own, so they are
            // left out. A floating dock is a window as well, yet it remains a child of its frame.
            if (!w || (w->isWindow() && !qobject_cast<QDockWidget*>(w))) continue;
            auto it = r.widgets.find(w);
            if (it != r.widgets.end()) {
                // Walking the outer widget meets this window's own client, which is skipped here.
                // The search for duplicates keeps a window reached through two widgets from being
                // listed twice.
                if (it->second != this && std::find(out.begin(), out.end(), it->second) == out.end())
                    out.push_back(it->second);
            } else {
                walk(w); // Qt's own containers (a main window's layout parts) are looked through
            }
        }
    };
    walk(client);
    // The client's children come first in the list, then those beside it, such as a main frame's
    // bars.
    if (QWidget* outer = OuterOf(this); outer && outer != client) walk(outer);
    return out;
}

// Searches the direct children; when two share an id, the first in GetChildren's order is found.
CWnd* CWnd::GetDlgItem(int id) const
{
    for (CWnd* child : GetChildren())
        if (child->GetDlgCtrlID() == id) return child;
    return nullptr;
}

// Siblings follow the order of the parent's GetChildren. For A, B, C the next of B is C, while the
// next of C and the previous of A are null.
CWnd* CWnd::GetWindow(UINT relation) const
{
    if (relation == GW_CHILD) {
        auto children = GetChildren();
        return children.empty() ? nullptr : children.front();
    }
    if (relation == GW_OWNER) return FromHandle(m_impl ? m_impl->owner : nullptr);
    CWnd* parent = GetParent();
    if (!parent) return nullptr;
    auto siblings = parent->GetChildren();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // An owned top-level window ends here: its owner counts as its parent but does not list it as
    // a child.
    if (it == siblings.end()) return nullptr;
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

int CWnd::GetDlgCtrlID() const { return m_impl ? m_impl->id : 0; }
// Returns the former id, or 0 without a window.
int CWnd::SetDlgCtrlID(int id)
{
    if (!m_impl) return 0;
    return std::exchange(m_impl->id, id);
}
std::string CWnd::GetClassName() const { return m_impl ? m_impl->className : std::string(); }

// Starts at the parent, so a window is not its own child, and any depth below this window counts.
BOOL CWnd::IsChild(const CWnd* wnd) const
{
    for (const CWnd* w = wnd ? wnd->GetParent() : nullptr; w; w = w->GetParent())
        if (w == this) return TRUE;
    return FALSE;
}

// Takes the first child in GetChildren's order that is not hidden and contains the point; disabled
// children count too. Otherwise the result is this window if the point lies in its client area, or
// null outside it.
CWnd* CWnd::ChildWindowFromPoint(POINT clientPoint) const
{
    for (CWnd* child : GetChildren()) {
        QWidget* outer = OuterOf(child);
        if (outer && !outer->isHidden() && outer->geometry().contains(ToQ(clientPoint))) return child;
    }
    CRect rc;
    GetClientRect(&rc);
    return rc.PtInRect(clientPoint) ? const_cast<CWnd*>(this) : nullptr;
}

CWnd* CWnd::WindowFromPoint(POINT screenPoint)
{
    QWidget* w = QApplication::widgetAt(ToQ(screenPoint));
    return w ? AfxWndOfWidget(w) : nullptr;
}

CWnd* CWnd::GetDesktopWindow()
{
    // The desktop: a hidden window that stands for the whole screen.
    static CWnd* desktop = nullptr;
    // Made on first use and kept until the program ends. It has no WS_VISIBLE, so CreateEx does
    // not show it. Without a screen it takes 1024 by 768.
    if (!desktop) {
        EnsureQtApplication();
        desktop = new CWnd;
        const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
        desktop->CreateEx(0, "AfxWnd", "", WS_POPUP, screen.x(), screen.y(), screen.width(), screen.height(), nullptr, 0);
    }
    return desktop;
}

CWnd* CWnd::GetForegroundWindow() { return GetActiveWindow(); }

CWnd* CWnd::GetActiveWindow()
{
    QWidget* w = QApplication::activeWindow();
    return w ? AfxWndOfWidget(w) : nullptr;
}

// ---- styles and placement --------------------------------------------------------------------

DWORD CWnd::GetStyle() const
{
    // The visible and disabled bits in the stored style may be out of date, so they are dropped
    // and taken from the widget.
    if (!m_impl) return 0;
    DWORD s = m_impl->style & ~(WS_VISIBLE | WS_DISABLED);
    if (m_impl->outer && !m_impl->outer->isHidden()) s |= WS_VISIBLE;
    // This attribute marks a window that was disabled itself; one that is merely inside a disabled
    // parent does not report WS_DISABLED.
    if (m_impl->outer && m_impl->outer->testAttribute(Qt::WA_ForceDisabled)) s |= WS_DISABLED;
    return s;
}

DWORD CWnd::GetExStyle() const { return m_impl ? m_impl->exStyle : 0; }

// Works on the live style from GetStyle. Changes to the visible and disabled bits are carried out
// through ShowWindow and EnableWindow, with their messages; the other bits are stored and the
// widget is not rebuilt. Returns whether anything changed.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    if (!m_impl) return FALSE;
    const DWORD before = GetStyle();
    const DWORD after = (before & ~remove) | add;
    m_impl->style = after;
    if ((after & WS_VISIBLE) != (before & WS_VISIBLE)) ShowWindow(after & WS_VISIBLE ? SW_SHOWNA : SW_HIDE);
    if ((after & WS_DISABLED) != (before & WS_DISABLED)) EnableWindow(!(after & WS_DISABLED));
    return before != after;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT)
{
    if (!m_impl) return FALSE;
    const DWORD before = m_impl->exStyle;
    m_impl->exStyle = (before & ~remove) | add;
    if ((m_impl->exStyle ^ before) & WS_EX_TOPMOST) {
        if (QWidget* outer = m_impl->outer; outer && outer->isWindow()) {
            // Changing a window flag makes Qt hide the window, so it is shown again if it was
            // visible.
            const bool visible = outer->isVisible();
            outer->setWindowFlag(Qt::WindowStaysOnTopHint, (m_impl->exStyle & WS_EX_TOPMOST) != 0);
            if (visible) outer->show();
        }
    }
    return before != m_impl->exStyle;
}

// Returns whether the window was shown before the call, not whether the call worked: showing a
// hidden window successfully gives FALSE.
BOOL CWnd::ShowWindow(int cmdShow)
{
    if (!m_impl || !m_impl->outer) return FALSE;
    QWidget* outer = m_impl->outer;
    const BOOL wasVisible = !outer->isHidden();
    const bool show = cmdShow != SW_HIDE;
    // Sent before the change, and not at all when the state stays the same.
    if (show != static_cast<bool>(wasVisible)) SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window, so the implementation is looked at
    // again before the widget is used.
    if (!m_impl || !m_impl->outer) return wasVisible;
    switch (cmdShow) {
    case SW_HIDE: outer->hide(); break;
    case SW_SHOWMAXIMIZED: outer->showMaximized(); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: outer->showMinimized(); break;
    case SW_RESTORE: outer->showNormal(); break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        outer->setAttribute(Qt::WA_ShowWithoutActivating, true);
        outer->show();
        break;
    default: outer->show(); break;
    }
    AfxApplyPendingFrame(this);
    AfxCheckSize(this);
    return wasVisible;
}

// True when the parents are showing too. GetStyle reports WS_VISIBLE for the window's own state
// alone, so a control on a hidden page has the bit and yet is not visible here.
BOOL CWnd::IsWindowVisible() const { return m_impl && m_impl->outer && m_impl->outer->isVisible(); }
BOOL CWnd::IsIconic() const { return m_impl && m_impl->outer && m_impl->outer->isMinimized(); }
BOOL CWnd::IsZoomed() const { return m_impl && m_impl->outer && m_impl->outer->isMaximized(); }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint)
{
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (!m_impl || !m_impl->outer) return FALSE;
    QWidget* outer = m_impl->outer;
    const QPoint pos(x, y);
    const QSize size(cx, cy);
    // A null pointer stands for "leave as it is", so the coordinates passed along with SWP_NOMOVE
    // or SWP_NOSIZE are not used.
    AfxPlaceWindow(this, flags & SWP_NOMOVE ? nullptr : &pos, flags & SWP_NOSIZE ? nullptr : &size);
    if (!(flags & SWP_NOZORDER)) {
        // No window means the top of the stacking order. Special positions arrive as window
        // objects whose handle is the special value, so they are compared by handle before
        // insertAfter is treated as a real window.
        const HWND after = insertAfter ? insertAfter->m_hWnd : HWND_TOP;
        if (after == HWND_BOTTOM) outer->lower();
        else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) outer->raise();
        else if (QWidget* other = OuterOf(insertAfter)) outer->stackUnder(other);
        if ((after == HWND_TOPMOST || after == HWND_NOTOPMOST) && outer->isWindow())
            ModifyStyleEx(after == HWND_TOPMOST ? 0u : static_cast<DWORD>(WS_EX_TOPMOST),
                          after == HWND_TOPMOST ? static_cast<DWORD>(WS_EX_TOPMOST) : 0u);
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(flags & SWP_NOACTIVATE ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    AfxCheckSize(this);
    return TRUE;
}

// The origin is 0, 0, so right and bottom are the width and height; a window without a client
// widget gives an empty rectangle.
void CWnd::GetClientRect(RECT* rect) const
{
    if (!rect) return;
    QWidget* client = ClientOf(this);
    *rect = client ? RECT{0, 0, client->width(), client->height()} : RECT{};
}

// Screen coordinates, with the title bar and borders included for a top-level window. Right and
// bottom lie one past the last pixel: a child at 100, 50 that measures 200 by 80 gives 100, 50,
// 300, 130.
void CWnd::GetWindowRect(RECT* rect) const
{
    if (!rect) return;
    QWidget* outer = OuterOf(this);
    if (!outer) {
        *rect = RECT{};
        return;
    }
    if (outer->isWindow()) {
        *rect = FromQ(outer->frameGeometry());
        return;
    }
    const QPoint at = outer->mapToGlobal(QPoint(0, 0));
    *rect = RECT{at.x(), at.y(), at.x() + outer->width(), at.y() + outer->height()};
}

// Without a client widget the point is left unchanged.
void CWnd::ClientToScreen(POINT* point) const
{
    QWidget* client = ClientOf(this);
    if (point && client) *point = FromQ(client->mapToGlobal(ToQ(*point)));
}

void CWnd::ClientToScreen(RECT* rect) const
{
    if (!rect) return;
    // The two corners are converted one by one, so the rectangle keeps its size.
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(POINT* point) const
{
    QWidget* client = ClientOf(this);
    if (point && client) *point = FromQ(client->mapFromGlobal(ToQ(*point)));
}

void CWnd::ScreenToClient(RECT* rect) const
{
    if (!rect) return;
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

// Goes by way of the screen, so the two windows need not be related. With no target the points
// stay in screen coordinates.
void CWnd::MapWindowPoints(CWnd* to, POINT* points, UINT count) const
{
    for (UINT i = 0; i < count; ++i) {
        ClientToScreen(&points[i]);
        if (to) to->ScreenToClient(&points[i]);
    }
}

// Treats the rectangle as two points, left/top and right/bottom, which relies on RECT laying out
// its four members in that order.
void CWnd::MapWindowPoints(CWnd* to, RECT* rect) const { MapWindowPoints(to, reinterpret_cast<POINT*>(rect), 2); }

namespace {

// The area left free by task bars and panels, or 1024 by 768 without a screen.
QRect PrimaryScreenArea()
{
    return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Climbs from a pane or page to the window that contains it. Null when that window is hidden or
// minimised, because its frame is then no useful place to centre on.
QWidget* ShownTopLevel(CWnd* wnd)
{
    QWidget* top = wnd && OuterOf(wnd) ? OuterOf(wnd)->window() : nullptr;
    return top && top->isVisible() && !top->isMinimized() ? top : nullptr;
}

}  // namespace

// Falls back to the main window, and gives null when that one is not showing either.
QWidget* AfxOwnerWindow(CWnd* owner)
{
    if (QWidget* top = ShownTopLevel(owner)) return top;
    return ShownTopLevel(AfxGetMainWnd());
}

QRect AfxOwnerFrame(CWnd* owner)
{
    const QWidget* window = AfxOwnerWindow(owner);
    return window ? window->frameGeometry() : PrimaryScreenArea();
}

// QRect::right() is the last pixel, hence the + 1. On a 1024 by 768 screen, a 200 wide window over
// an owner at x 900 with width 200 would start at 999 - 100 = 899 and is held at 1024 - 200 = 824.
// For a window 1200 wide the limit is -176, and the outer max puts it at 0, so its left edge stays
// in view.
QPoint AfxCentredOnScreen(const QRect& area, const QSize& size)
{
    const QRect screen = PrimaryScreenArea();
    const QPoint topLeft = area.center() - QPoint(size.width() / 2, size.height() / 2);
    // Never partly off the screen, however small or near its edge the owner is.
    return QPoint(std::max(screen.left(), std::min(topLeft.x(), screen.right() + 1 - size.width())),
                  std::max(screen.top(), std::min(topLeft.y(), screen.bottom() + 1 - size.height())));
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    QWidget* outer = OuterOf(this);
    if (!outer) return;
    const QRect me = outer->frameGeometry();
    // A child is centred in its parent's client area, in that area's coordinates, and is not held
    // to the screen.
    if (GetStyle() & WS_CHILD) {
        const QRect area = ClientOf(GetParent()) ? ClientOf(GetParent())->rect() : QRect();
        outer->move(area.center() - QPoint(me.width() / 2, me.height() / 2));
        return;
    }
    // A window of its own is owned by a window, never by a pane inside one: a dialog whose owner
    // is a page in a bar centres on the page's window, the same place whether the page shows or
    // not, and never over the page itself.
    outer->move(AfxCentredOnScreen(AfxOwnerFrame(alternateOwner ? alternateOwner : GetOwner()), me.size()));
}

void CWnd::BringWindowToTop()
{
    if (QWidget* outer = OuterOf(this)) outer->raise();
}

// TRUE says that the request was made; whether the window really becomes active is up to the
// window manager.
BOOL CWnd::SetForegroundWindow()
{
    QWidget* outer = OuterOf(this);
    if (!outer) return FALSE;
    outer->raise();
    outer->activateWindow();
    return TRUE;
}

CWnd* CWnd::SetActiveWindow()
{
    CWnd* old = GetActiveWindow();
    SetForegroundWindow();
    return old;
}

int CWnd::SetWindowRgn(HRGN region, BOOL redraw)
{
    QWidget* outer = OuterOf(this);
    if (!outer) return 0;
    // A null region clears the mask and gives the window its full shape again. Qt keeps a copy of
    // the mask, so the region object can be freed below; an owning CRgn is detached first, so that
    // it does not keep the freed handle.
    GdiRegion* r = RegionOf(region);
    if (r) outer->setMask(r->region);
    else outer->clearMask();
    // The window owns the region from now on, as on Windows.
    if (r && !r->owner && !r->stock) delete r;
    else if (r && r->owner) r->owner->Detach(), delete r;
    if (redraw) outer->update();
    return 1;
}

// The rectangle the window has when neither maximised nor minimised, frame included, so that it
// can be compared with GetWindowRect. A child has no such state and gives its present rectangle.
BOOL CWnd::GetWindowPlacementRect(RECT* normal) const
{
    QWidget* outer = OuterOf(this);
    if (!outer || !normal) return FALSE;
    if (!outer->isWindow()) {
        GetWindowRect(normal);
        return TRUE;
    }
    QRect g = outer->normalGeometry();
    // Qt has no normal geometry to offer until it has set one, in which case the present geometry
    // serves.
    if (g.width() <= 0) g = outer->geometry();
    *normal = FromQ(g.marginsAdded(AfxFrameMargins(outer)));
    return TRUE;
}

// ---- text, font, state -----------------------------------------------------------------------

void CWnd::SetWindowText(const std::string& text) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); }

// Asks by message, so a control or a derived class that answers WM_GETTEXT itself is heard. The
// buffer has one character more than the length for the terminating zero.
std::string CWnd::GetWindowText() const
{
    if (!m_hWnd) return {};
    const auto length = static_cast<size_t>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
    std::string text(length + 1, '\0');
    const auto got = static_cast<size_t>(::SendMessage(m_hWnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
    // The text may have changed between the two messages, so the smaller of the two counts is
    // kept.
    text.resize(std::min(got, length));
    return text;
}

// Copies at most maxCount - 1 characters and adds the zero: "Window" with maxCount 5 gives "Wind"
// and returns 4.
int CWnd::GetWindowText(char* buffer, int maxCount) const
{
    if (!buffer || maxCount <= 0) return 0;
    const std::string text = GetWindowText();
    const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(maxCount - 1));
    text.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

int CWnd::GetWindowTextLength() const { return m_hWnd ? static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0)) : 0; }

// No font sends a null handle.
void CWnd::SetFont(CFont* font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const
{
    HFONT f = m_hWnd ? reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)) : nullptr;
    return f ? CFont::FromHandle(f) : nullptr;
}

// Returns whether the window was disabled before the call, as Windows does. When the state does
// not change, nothing happens and no WM_ENABLE is sent.
BOOL CWnd::EnableWindow(BOOL enable)
{
    QWidget* outer = OuterOf(this);
    if (!outer) return FALSE;
    // A window's own state, as Windows keeps it, not what it inherits: a field disabled while a
    // modal dialog has disabled the whole frame must stay disabled when the frame is enabled again.
    const BOOL wasDisabled = outer->testAttribute(Qt::WA_ForceDisabled);
    if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
    QWidget* top = outer->window();
    if (!enable) {
        // Windows leaves the keyboard focus where it was while a modal dialog disables the owner
        // and gives it back when the owner is active again; Qt drops it for good. The window
        // that had it keeps it here, so that keys and the frame's accelerators work again as
        // soon as the owner is enabled, not only after a click.
        QWidget* focus = top->focusWidget();
        // Remembered when the focus is on this window or inside it; a focus elsewhere is not this
        // window's to give back.
        m_impl->focusBeforeDisable = focus && (focus == outer || outer->isAncestorOf(focus)) ? focus : nullptr;
    }
    outer->setEnabled(enable != FALSE);
    if (enable && m_impl->focusBeforeDisable) {
        QWidget* focus = m_impl->focusBeforeDisable;
        // Cleared before the focus is set, so it is given back once and the handlers that run on
        // it find nothing pending.
        m_impl->focusBeforeDisable = nullptr;
        // The focus is not taken from a widget that got it in the meantime, nor given to one that
        // is disabled or hidden by now.
        if (!top->focusWidget() && focus->isEnabled() && focus->isVisibleTo(top)) focus->setFocus(Qt::OtherFocusReason);
    }
    SendMessage(WM_ENABLE, enable, 0);
    return wasDisabled;
}

// Counts inherited state: a control in a disabled dialog is not enabled here, although its own
// style lacks WS_DISABLED.
BOOL CWnd::IsWindowEnabled() const
{
    QWidget* outer = OuterOf(this);
    return outer && outer->isEnabled();
}

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }

void CWnd::DragAcceptFiles(BOOL accept)
{
    if (!m_impl || !m_impl->client) return;
    m_impl->acceptFiles = accept != FALSE;
    m_impl->client->setAcceptDrops(accept != FALSE);
}

void CWnd::SetRedraw(BOOL redraw)
{
    if (!m_impl) return;
    m_impl->redrawOff = !redraw;
    if (m_impl->outer) m_impl->outer->setUpdatesEnabled(redraw != FALSE);
}

// ---- painting --------------------------------------------------------------------------------

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

// No rectangle means the whole client area. A standard control keeps no invalid region here: it is
// updated whole, and rect and erase play no part.
void CWnd::InvalidateRect(const RECT* rect, BOOL erase)
{
    if (!m_impl || !m_impl->client) return;
    if (m_impl->client == m_impl->outer && !dynamic_cast<CWndWidget*>(m_impl->client.data())) {
        // A standard control draws itself.
        m_impl->client->update();
        return;
    }
    // Swapped edges are put in order first, so a rectangle dragged from right to left still marks
    // its area.
    const QRect r = rect ? ToQ(*rect).normalized() : m_impl->client->rect();
    m_impl->Invalidate(QRegion(r), erase != FALSE);
}

void CWnd::InvalidateRgn(CRgn* region, BOOL erase)
{
    if (!m_impl) return;
    GdiRegion* r = region ? RegionOf(region->m_hObject) : nullptr;
    if (!r) {
        Invalidate(erase);
        return;
    }
    m_impl->Invalidate(r->region, erase != FALSE);
}

// Takes the rectangle out of the invalid region, or empties the region when there is none, so that
// UpdateWindow finds less or nothing to paint.
void CWnd::ValidateRect(const RECT* rect)
{
    if (!m_impl) return;
    if (rect) m_impl->invalid -= QRegion(ToQ(*rect));
    else m_impl->invalid = QRegion();
}

void CWnd::UpdateWindow()
{
    if (!m_impl || !m_impl->client) return;
    // A standard control keeps no region of its own: it paints now whenever asked.
    const bool standard = m_impl->client == m_impl->outer && !dynamic_cast<CWndWidget*>(m_impl->client.data());
    if (standard || !m_impl->invalid.isEmpty()) AfxRepaintNow(m_impl->client);
}

// Runs in a fixed order: invalidate, validate, then paint. A region takes precedence over the
// rectangle. The children are invalidated whole, and RDW_UPDATENOW is taken out for them, so that
// flag makes just this window paint at once.
BOOL CWnd::RedrawWindow(const RECT* rect, CRgn* region, UINT flags)
{
    if (!m_impl) return FALSE;
    if (flags & RDW_INVALIDATE) {
        if (region) InvalidateRgn(region, (flags & RDW_ERASE) != 0);
        else InvalidateRect(rect, (flags & RDW_ERASE) != 0);
        if (flags & RDW_ALLCHILDREN)
            for (CWnd* child : GetChildren()) child->RedrawWindow(nullptr, nullptr, flags & ~RDW_UPDATENOW);
    }
    if (flags & RDW_VALIDATE) ValidateRect(rect);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow();
    return TRUE;
}

// Gives the bounding box of what is invalid: squares at 0, 0 to 10, 10 and 50, 50 to 60, 60 report
// 0, 0 to 60, 60. The result is FALSE with nothing to paint, and the rectangle is then empty.
BOOL CWnd::GetUpdateRect(RECT* rect, BOOL) const
{
    if (!m_impl) return FALSE;
    if (rect) *rect = m_impl->invalid.isEmpty() ? RECT{} : FromQ(m_impl->invalid.boundingRect());
    return !m_impl->invalid.isEmpty();
}

// The caller owns the new object and gives it back through ReleaseDC, which deletes it.
CDC* CWnd::GetDC() { return new CClientDC(this); }
CDC* CWnd::GetWindowDC() { return new CWindowDC(this); }
int CWnd::ReleaseDC(CDC* dc)
{
    delete dc;
    return 1;
}

// ---- timers, capture -------------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR idEvent, UINT elapseMs, TIMERPROC proc) { return ::SetTimer(m_hWnd, idEvent, elapseMs, proc); }
BOOL CWnd::KillTimer(UINT_PTR idEvent) { return ::KillTimer(m_hWnd, idEvent); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

// ---- menus -----------------------------------------------------------------------------------

CMenu* CWnd::GetMenu() const { return m_impl ? m_impl->menu : nullptr; }

// The pointer is kept, not a copy: the menu object must live as long as it is set, since
// DrawMenuBar reads its handle again.
BOOL CWnd::SetMenu(CMenu* menu)
{
    if (!m_impl) return FALSE;
    m_impl->menu = menu;
    AfxBuildMenuBar(this, menu ? menu->m_hMenu : nullptr);
    return TRUE;
}

// Builds the bar anew from the stored menu, which is how changed items get to the screen.
void CWnd::DrawMenuBar()
{
    if (m_impl) AfxBuildMenuBar(this, m_impl->menu ? m_impl->menu->m_hMenu : nullptr);
}

// ---- dialog items ----------------------------------------------------------------------------

void CWnd::SetDlgItemText(int id, const std::string& text)
{
    if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

std::string CWnd::GetDlgItemText(int id) const
{
    CWnd* item = GetDlgItem(id);
    return item ? item->GetWindowText() : std::string();
}

int CWnd::GetDlgItemText(int id, char* buffer, int maxCount) const
{
    CWnd* item = GetDlgItem(id);
    if (!item) {
        // A missing item leaves an empty string, so the caller does not read an unset buffer.
        if (buffer && maxCount > 0) buffer[0] = 0;
        return 0;
    }
    return item->GetWindowText(buffer, maxCount);
}

// The same bits are written either way: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when
// not.
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    SetDlgItemText(id, isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value));
}

// The text must be a number to its last character: "12" is accepted, "12a" and an empty field are
// not, and "-3" is accepted when signed. A failure returns 0, so a caller who must tell it from a
// real 0 needs translated.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    const std::string text = GetDlgItemText(id);
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    const bool ok = end && end != text.c_str() && *end == 0 && (isSigned || v >= 0);
    if (translated) *translated = ok;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) { SendDlgItemMessage(id, BM_SETCHECK, check); }

UINT CWnd::IsDlgButtonChecked(int id) const
{
    CWnd* item = GetDlgItem(id);
    return item ? static_cast<UINT>(item->SendMessage(BM_GETCHECK)) : 0;
}

// Goes through every id in the range, so the buttons of a group need consecutive ids; a gap does
// no harm. A checkId outside the range clears them all.
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    for (int id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? 1 : 0);
}

// The first checked button in id order, or 0 when none is.
int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id)) return id;
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* item = GetDlgItem(id);
    return item ? item->SendMessage(message, wParam, lParam) : 0;
}

// A plain window has no fields to exchange; TRUE lets the caller go on.
BOOL CWnd::UpdateData(BOOL) { return TRUE; }

// ---- scroll bars of the window itself ---------------------------------------------------------

int CWnd::SetScrollPos(int bar, int pos, BOOL)
{
    // The bar number is used as an index into the scroll arrays, so other values are turned away
    // first.
    if (!m_impl || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    CWndImpl* d = m_impl.get();
    const int old = d->scrollPos[bar];
    // As on Windows, a page inside the range leaves the last page - 1 positions unreachable.
    const int last = d->scrollMax[bar] - std::max(0, d->scrollPage[bar] - 1);
    // With range 0 to 100 and page 10 the last position is 100 - 9 = 91, so 95 becomes 91. With
    // range 0 to 5 and page 10 it would be -4; the inner max raises it to 0, as std::clamp needs
    // an upper limit not below the lower one.
    d->scrollPos[bar] = std::clamp(pos, d->scrollMin[bar], std::max(d->scrollMin[bar], last));
    if (d->scrollFrame)
        d->scrollFrame->SyncBar(bar, d->scrollMin[bar], d->scrollMax[bar], d->scrollPage[bar], d->scrollPos[bar]);
    return old;
}

int CWnd::GetScrollPos(int bar) const { return m_impl && (bar == SB_HORZ || bar == SB_VERT) ? m_impl->scrollPos[bar] : 0; }

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL)
{
    if (!m_impl || (bar != SB_HORZ && bar != SB_VERT)) return;
    m_impl->scrollMin[bar] = minPos;
    m_impl->scrollMax[bar] = maxPos;
    // Setting the old position again brings it inside the new range and updates the bar.
    SetScrollPos(bar, m_impl->scrollPos[bar]);
}

void CWnd::GetScrollRange(int bar, int* minPos, int* maxPos) const
{
    if (!m_impl || (bar != SB_HORZ && bar != SB_VERT)) return;
    if (minPos) *minPos = m_impl->scrollMin[bar];
    if (maxPos) *maxPos = m_impl->scrollMax[bar];
}

// Range and page are stored before the position, which is limited by them. Without SIF_POS the old
// position is applied again: 80 in 0 to 100 becomes 61 when the page grows to 40.
BOOL CWnd::SetScrollInfo(int bar, const SCROLLINFO* info, BOOL redraw)
{
    if (!m_impl || !info || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    if (info->fMask & SIF_RANGE) {
        m_impl->scrollMin[bar] = info->nMin;
        m_impl->scrollMax[bar] = info->nMax;
    }
    if (info->fMask & SIF_PAGE) m_impl->scrollPage[bar] = static_cast<int>(info->nPage);
    SetScrollPos(bar, (info->fMask & SIF_POS) ? info->nPos : m_impl->scrollPos[bar], redraw);
    return TRUE;
}

// The mask is noted in the structure, and all the fields are filled whatever it says.
BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const
{
    if (!m_impl || !info || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    info->fMask = mask;
    info->nMin = m_impl->scrollMin[bar];
    info->nMax = m_impl->scrollMax[bar];
    info->nPage = static_cast<UINT>(m_impl->scrollPage[bar]);
    info->nPos = m_impl->scrollPos[bar];
    info->nTrackPos = m_impl->scrollPos[bar];
    return TRUE;
}

void CWnd::ShowScrollBar(UINT bar, BOOL show)
{
    if (!m_impl) return;
    // A value that is neither SB_HORZ nor SB_VERT stands for both bars. The style bits follow, so
    // GetStyle agrees with what is shown.
    const DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : (WS_HSCROLL | WS_VSCROLL);
    if (show) m_impl->style |= bits;
    else m_impl->style &= ~bits;
    if (CScrollFrame* frame = m_impl->scrollFrame) {
        if (bits & WS_HSCROLL) frame->ShowBar(SB_HORZ, show != FALSE);
        if (bits & WS_VSCROLL) frame->ShowBar(SB_VERT, show != FALSE);
    }
}

// ---- free functions --------------------------------------------------------------------------

BOOL IsWindow(HWND hwnd) { return CWnd::FromHandle(hwnd) != nullptr; }
BOOL IsWindowVisible(HWND hwnd)
{
    CWnd* w = CWnd::FromHandle(hwnd);
    return w && w->IsWindowVisible();
}

// The focus is the handle recorded in the registry, not Qt's focus widget. It is checked against
// the live windows, so a destroyed window that had the focus gives null.
HWND GetFocus()
{
    WndRegistry& r = AfxWndRegistry();
    std::lock_guard guard(r.lock);
    return r.focus && r.windows.count(r.focus) ? r.focus : nullptr;
}

// Returns the window that had the focus before. A null handle takes the focus away and sends just
// WM_KILLFOCUS; an unknown handle changes nothing; the window that already has the focus gets no
// messages.
HWND SetFocus(HWND hwnd)
{
    HWND old = GetFocus();
    if (old == hwnd) return old;
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (hwnd && !wnd) return nullptr;
    {
        // The new focus is recorded before the messages go out, so their handlers see it through
        // GetFocus. The block ends the lock first, because those handlers use the registry
        // themselves.
        WndRegistry& r = AfxWndRegistry();
        std::lock_guard guard(r.lock);
        r.focus = hwnd;
    }
    if (old) ::SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (wnd) {
        if (QWidget* client = ClientOf(wnd)) client->setFocus(Qt::OtherFocusReason);
        ::SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND WindowFromPoint(POINT screenPoint)
{
    CWnd* w = CWnd::WindowFromPoint(screenPoint);
    return w ? w->m_hWnd : nullptr;
}

HWND GetParent(HWND hwnd)
{
    CWnd* w = CWnd::FromHandle(hwnd);
    CWnd* p = w ? w->GetParent() : nullptr;
    return p ? p->m_hWnd : nullptr;
}

// Like the other handle functions here, it looks the object up anew and answers FALSE for a handle
// no longer registered.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    CWnd* w = CWnd::FromHandle(hwnd);
    if (!w) return FALSE;
    w->InvalidateRect(rect, erase);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    CWnd* w = CWnd::FromHandle(hwnd);
    if (!w) return FALSE;
    w->UpdateWindow();
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    CWnd* w = CWnd::FromHandle(hwnd);
    if (!w) return FALSE;
    w->GetClientRect(rect);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    CWnd* w = CWnd::FromHandle(hwnd);
    if (!w) return FALSE;
    w->GetWindowRect(rect);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    CWnd* w = CWnd::FromHandle(hwnd);
    if (!w) return FALSE;
    w->ScreenToClient(point);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    CWnd* w = CWnd::FromHandle(hwnd);
    if (!w) return FALSE;
    w->ClientToScreen(point);
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int cmdShow)
{
    CWnd* w = CWnd::FromHandle(hwnd);
    return w ? w->ShowWindow(cmdShow) : FALSE;
}

BOOL DestroyWindow(HWND hwnd)
{
    CWnd* w = CWnd::FromHandle(hwnd);
    return w ? w->DestroyWindow() : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    CWnd* w = CWnd::FromHandle(hwnd);
    return w ? w->EnableWindow(enable) : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    CWnd* w = CWnd::FromHandle(hwnd);
    if (!w) return FALSE;
    w->MoveWindow(x, y, width, height, repaint);
    return TRUE;
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE, void* param)
{
    // A window without an object of the program's: the class's object, or a plain window, that
    // the layer deletes when the window is destroyed.
    WNDCLASS wc;
    CWnd* wnd = nullptr;
    // A registered class with a factory supplies an object of its own type, whose message map then
    // handles the window; otherwise a plain CWnd serves.
    if (className && GetClassInfo(nullptr, className, &wc) && wc.pfnCreateObject) wnd = wc.pfnCreateObject();
    if (!wnd) wnd = new CWnd;
    wnd->SetAutoDelete(true);
    if (!wnd->CreateEx(exStyle, className, windowName, style, x, y, width, height, parent,
                       static_cast<UINT>(reinterpret_cast<std::uintptr_t>(menu)), param)) {
        delete wnd;
        return nullptr;
    }
    return wnd->m_hWnd;
}

void AfxSetWindowToolTip(CWnd* wnd, const std::string& text)
{
    if (QWidget* outer = OuterOf(wnd)) outer->setToolTip(ToQ(text));
}

// Cuts a long name to maxCount - 1 characters plus the zero and returns the number copied; 0 for
// an unknown handle or no buffer.
int GetClassName(HWND hwnd, char* buffer, int maxCount)
{
    CWnd* w = CWnd::FromHandle(hwnd);
    if (!w || !buffer || maxCount <= 0) return 0;
    const std::string name = w->GetClassName();
    const size_t n = std::min<size_t>(name.size(), static_cast<size_t>(maxCount - 1));
    name.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<int>(n);
}
// ---- metrics ---------------------------------------------------------------------------------

int GetSystemMetrics(int index)
{
    // Screen sizes and the drag distance come from Qt. The frame, scroll-bar and icon sizes are
    // fixed numbers, so layouts based on them come out the same on every desktop. An index not
    // listed gives 0.
    EnsureQtApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect g = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect a = screen ? screen->availableGeometry() : g;
    switch (index) {
    case SM_CXSCREEN: return g.width();
    case SM_CYSCREEN: return g.height();
    case SM_CXFULLSCREEN: return a.width();
    case SM_CYFULLSCREEN: return a.height();
    case SM_CXVSCROLL: case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return QApplication::startDragDistance();
    default: return 0;
    }
}

// Adds the width to the left edge instead of using QRect::right(), which is one less: an area 1024
// wide at 0 ends at 1024, not 1023, as a RECT expects.
RECT GetWorkArea()
{
    EnsureQtApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect a = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

int GetScreenColorDepth()
{
    EnsureQtApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 32;
}

BOOL EnumDisplaySettings(const char*, DWORD modeNum, DEVMODE* mode)
{
    // Just the current mode can be asked for; a numbered mode gives FALSE, so a caller counting up
    // from 0 stops at once.
    if (!mode || modeNum != ENUM_CURRENT_SETTINGS) return FALSE;
    EnsureQtApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    *mode = DEVMODE{};
    mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    mode->dmBitsPerPel = static_cast<DWORD>(GetScreenColorDepth());
    mode->dmPelsWidth = static_cast<DWORD>(size.width());
    mode->dmPelsHeight = static_cast<DWORD>(size.height());
    // Rounded to a whole number: 59.94 Hz is reported as 60, where cutting off would give 59.
    mode->dmDisplayFrequency = screen ? static_cast<DWORD>(screen->refreshRate() + 0.5) : 60;
    return TRUE;
}

UINT GetDoubleClickTime()
{
    EnsureQtApplication();
    return static_cast<UINT>(QApplication::doubleClickInterval());
}
