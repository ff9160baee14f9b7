/*
 * Keeps one process-wide table behind a single mutex: handles to windows, widgets to windows, and
 * window classes by lower-case name. Handle entries last until AfxForgetHandle, widget entries
 * until they are unmapped or the widget is destroyed. The mutex is not recursive, so a function
 * here must release it before calling another that locks.
 */
#include "platform/WndRegistry.h"

#include "platform/CursorImpl.h"
#include "platform/QtBridge.h"
#include "platform/WndImpl.h"

#include <QWidget>

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

WndRegistry& AfxWndRegistry()
{
    static WndRegistry r;
    return r;
}

HWND AfxNewHandle(CWnd* wnd)
{
    WndRegistry& r = AfxWndRegistry();
    std::lock_guard guard(r.lock);
    // The counter moves before use, so from its start of 0x10000 the first handle is 0x10004, and
    // a forgotten handle's value is not handed out again here.
    r.next += 4;
    HWND h = reinterpret_cast<HWND>(r.next);
    r.windows[h] = wnd;
    return h;
}

void AfxForgetHandle(HWND h)
{
    WndRegistry& r = AfxWndRegistry();
    std::lock_guard guard(r.lock);
    r.windows.erase(h);
    // The focus must not go on naming a handle that no longer maps to a window.
    if (r.focus == h) r.focus = nullptr;
}

void AfxMapWidget(const QWidget* w, CWnd* wnd)
{
    if (!w) return;
    WndRegistry& r = AfxWndRegistry();
    bool added = false;
    {
        std::lock_guard guard(r.lock);
        // insert_or_assign reports true only for a new key, so remapping a known widget changes
        // its window without connecting a second destroyed handler.
        if (wnd) added = r.widgets.insert_or_assign(w, wnd).second;
        else r.widgets.erase(w);
    }
    // Qt may delete a window's widget before the window goes: a popup's widget goes with the
    // widget of its owner. The entry must go with the widget, or a later widget at the same
    // address would be taken for this window, which may be long gone by then.
    if (added)
        QObject::connect(w, &QObject::destroyed, [w] {
            WndRegistry& registry = AfxWndRegistry();
            std::lock_guard guard(registry.lock);
            registry.widgets.erase(w);
        });
}

CWnd* AfxWndOfWidget(QWidget* widget)
{
    WndRegistry& r = AfxWndRegistry();
    std::lock_guard guard(r.lock);
    // The climb starts at the widget itself, so a child without an entry resolves to its nearest
    // mapped ancestor.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = r.widgets.find(w);
        if (it != r.widgets.end()) return it->second;
    }
    return nullptr;
}

QWidget* AfxClientWidget(HWND hwnd)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    return wnd && wnd->Impl() ? wnd->Impl()->client.data() : nullptr;
}

// ---- window classes --------------------------------------------------------------------------

BOOL AfxRegisterClass(const WNDCLASS& wndClass)
{
    if (wndClass.lpszClassName.empty()) return FALSE;
    WndRegistry& r = AfxWndRegistry();
    std::lock_guard guard(r.lock);
    r.classes[Lower(wndClass.lpszClassName)] = wndClass;
    return TRUE;
}

std::string AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON)
{
    WndRegistry& r = AfxWndRegistry();
    WNDCLASS wc;
    {
        // The lock covers only the counter: AfxRegisterClass takes the same mutex, so holding it
        // across that call would deadlock.
        std::lock_guard guard(r.lock);
        wc.lpszClassName = "Afx:" + std::to_string(++r.generatedClasses);
    }
    wc.style = classStyle;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    AfxRegisterClass(wc);
    return wc.lpszClassName;
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* wndClass)
{
    if (!className) return FALSE;
    WndRegistry& r = AfxWndRegistry();
    std::lock_guard guard(r.lock);
    auto it = r.classes.find(Lower(className));
    if (it == r.classes.end()) return FALSE;
    // A null wndClass asks only whether the class exists.
    if (wndClass) *wndClass = it->second;
    return TRUE;
}

void AfxRegisterBuiltinClasses()
{
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* name : {"AfxWnd", "AfxFrameOrView", "AfxControlBar", "AfxMDIFrame", "#32770"}) {
        WNDCLASS wc;
        wc.lpszClassName = name;
        wc.hCursor = AfxStandardCursor(IDC_ARROW);
        AfxRegisterClass(wc);
    }
}
