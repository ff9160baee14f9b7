/*
 * Builds, for each class, a static table that leads from a message to a member function, chained
 * to the table of its base class. BEGIN_MESSAGE_MAP opens the function that holds the table, the
 * ON_ macros between add one row each, and END_MESSAGE_MAP closes it, so the two must be paired in
 * one source file. A row holds the message, a notification code, the first and last id, an
 * optional pointer to a registered message number, and the thunk. The thunk receives the target
 * object with the two raw parameters, casts them, calls the handler and turns its outcome into an
 * LRESULT.
 */
#pragma once

// Macros that write a class's message map. Each entry binds a message, a command id or a
// notification to a member function; the entry's thunk unpacks the message parameters the way
// the handler expects them.

#define DECLARE_MESSAGE_MAP()                                 \
public:                                                       \
    static const AFX_MSGMAP* GetThisMessageMap();             \
    const AFX_MSGMAP* GetMessageMap() const override;         \
                                                              \
private:

// Leaves the function and the array initializer open for the rows that follow. ThisClass is the
// name the thunks cast to. Since the lambdas are written inside a member function of the class,
// they may call its private and protected handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                 \
    {                                                                               \
        using ThisClass = theClass;                                                 \
        using TheBaseClass = baseClass;                                             \
        static const AFX_MSGMAP_ENTRY entries[] = {

// The closing row marks the end, as the map stores no count. Its null thunk tells it apart from an
// ON_REGISTERED_MESSAGE row, whose first four fields are zero too. The base map is kept as a
// function pointer, so building this map does not build the base's.
#define END_MESSAGE_MAP()                                                       \
        { 0, 0, 0, 0, nullptr, nullptr } };                                     \
        static const AFX_MSGMAP map = { &TheBaseClass::GetThisMessageMap, entries }; \
        return &map;                                                            \
    }

// Works only between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP, where ThisClass exists. The cast is
// unchecked: a map must be used only with objects of its own class or one derived from it.
#define AFX_THIS(t) static_cast<ThisClass*>(t)
// Starts a lambda whose body the row supplies. It must capture nothing, or it would no longer
// convert to the plain function pointer stored in the row.
#define AFX_THUNK [](CCmdTarget * t, [[maybe_unused]] WPARAM w, [[maybe_unused]] LPARAM l) -> LRESULT

// Commands, their update handlers and control notifications (WM_COMMAND).
#define ON_COMMAND(id, fn) { WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, AFX_THUNK { AFX_THIS(t)->fn(); return 1; } },
// Unlike ON_COMMAND, which reports 1 whatever happens, this passes on the handler's own answer as
// 1 or 0, so a handler can decline a command.
#define ON_COMMAND_EX(id, fn) { WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, AFX_THUNK { return AFX_THIS(t)->fn((UINT)w) ? 1 : 0; } },
// Both ends belong to the range, since a single command is stored as a range with equal ends. The
// handler gets all of w as the id, so the caller must pass the bare id there, with no code in its
// high word.
#define ON_COMMAND_RANGE(first, last, fn) { WM_COMMAND, CN_COMMAND, (UINT)(first), (UINT)(last), nullptr, AFX_THUNK { AFX_THIS(t)->fn((UINT)w); return 1; } },
// Shares WM_COMMAND with the command itself and differs only in the code, so one id can have both
// rows. Here l carries the CCmdUI pointer.
#define ON_UPDATE_COMMAND_UI(id, fn) { WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), nullptr, AFX_THUNK { AFX_THIS(t)->fn(reinterpret_cast<CCmdUI*>(l)); return 1; } },
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn) { WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(first), (UINT)(last), nullptr, AFX_THUNK { AFX_THIS(t)->fn(reinterpret_cast<CCmdUI*>(l)); return 1; } },
#define ON_CONTROL(code, id, fn) { WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), nullptr, AFX_THUNK { AFX_THIS(t)->fn(); return 1; } },
#define ON_CONTROL_RANGE(code, first, last, fn) { WM_COMMAND, (UINT)(code), (UINT)(first), (UINT)(last), nullptr, AFX_THUNK { AFX_THIS(t)->fn((UINT)w); return 1; } },
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)

// WM_NOTIFY: handler(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, fn) { WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), nullptr, AFX_THUNK { LRESULT r = 0; AFX_THIS(t)->fn(reinterpret_cast<NMHDR*>(l), &r); return r; } },
// Takes the id from the NMHDR rather than from w. The result starts at 0, which is the answer when
// the handler leaves it alone.
#define ON_NOTIFY_RANGE(code, first, last, fn) { WM_NOTIFY, (UINT)(code), (UINT)(first), (UINT)(last), nullptr, AFX_THUNK { LRESULT r = 0; AFX_THIS(t)->fn(reinterpret_cast<NMHDR*>(l)->idFrom, reinterpret_cast<NMHDR*>(l), &r); return r; } },

// Messages of the program's own (WM_USER + n, WM_APP + n) and registered ones: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(msg, fn) { (UINT)(msg), 0, 0, 0, nullptr, AFX_THUNK { return AFX_THIS(t)->fn(w, l); } },
// Stores the variable's address, not its value: RegisterWindowMessage hands out the number at run
// time, possibly after this table is built. The variable must live as long as the static table.
#define ON_REGISTERED_MESSAGE(var, fn) { 0, 0, 0, 0, &(var), AFX_THUNK { return AFX_THIS(t)->fn(w, l); } },

// Window messages with their unpacked parameters.
#define AFX_MOUSE_ENTRY(msg, fn) { msg, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->fn((UINT)w, CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l))); return 0; } },
// The handler names in these rows are fixed, so the class must declare exactly these. Coordinates
// are read as signed 16-bit values: a drag past the left edge with 0xFFFB in the low word gives x
// = -5.
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
// The wheel distance is signed, hence the cast to short: a high word of 0xFF88 is -120. The
// handler's result becomes the answer.
#define ON_WM_MOUSEWHEEL() { WM_MOUSEWHEEL, 0, 0, 0, nullptr, AFX_THUNK { return AFX_THIS(t)->OnMouseWheel((UINT)LOWORD((DWORD)w), (short)HIWORD((DWORD)w), CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l))); } },
// The low word of l is the repeat count and the high word the flags, so bits 31 and 30 of l reach
// the handler as 0x8000 (going up) and 0x4000 (was down before).
#define AFX_KEY_ENTRY(msg, fn) { msg, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->fn((UINT)w, (UINT)LOWORD((DWORD)l), (UINT)HIWORD((DWORD)l)); return 0; } },
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
// The handler's result goes back to the creator of the window; by the Windows convention, -1
// refuses the creation.
#define ON_WM_CREATE() { WM_CREATE, 0, 0, 0, nullptr, AFX_THUNK { return AFX_THIS(t)->OnCreate(reinterpret_cast<LPCREATESTRUCT>(l)); } },
#define ON_WM_DESTROY() { WM_DESTROY, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnDestroy(); return 0; } },
#define ON_WM_NCDESTROY() { WM_NCDESTROY, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnNcDestroy(); return 0; } },
#define ON_WM_CLOSE() { WM_CLOSE, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnClose(); return 0; } },
#define ON_WM_PAINT() { WM_PAINT, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnPaint(); return 0; } },
#define ON_WM_ERASEBKGND() { WM_ERASEBKGND, 0, 0, 0, nullptr, AFX_THUNK { return AFX_THIS(t)->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(w))); } },
#define ON_WM_SIZE() { WM_SIZE, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnSize((UINT)w, GET_X_LPARAM(l), GET_Y_LPARAM(l)); return 0; } },
#define ON_WM_MOVE() { WM_MOVE, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnMove(GET_X_LPARAM(l), GET_Y_LPARAM(l)); return 0; } },
#define ON_WM_TIMER() { WM_TIMER, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnTimer((UINT_PTR)w); return 0; } },
// Returns the handler's answer, which by convention tells whether the cursor has been dealt with.
#define ON_WM_SETCURSOR() { WM_SETCURSOR, 0, 0, 0, nullptr, AFX_THUNK { return AFX_THIS(t)->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(w)), (UINT)LOWORD((DWORD)l), (UINT)HIWORD((DWORD)l)); } },
#define ON_WM_CONTEXTMENU() { WM_CONTEXTMENU, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(w)), CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l))); return 0; } },
#define ON_WM_SETFOCUS() { WM_SETFOCUS, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(w))); return 0; } },
#define ON_WM_KILLFOCUS() { WM_KILLFOCUS, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(w))); return 0; } },
// The position is widened through short to keep its sign: 0xFFFB becomes 0xFFFFFFFB, which a
// handler converts back to int as -5.
#define ON_WM_HSCROLL() { WM_HSCROLL, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnHScroll((UINT)LOWORD((DWORD)w), (UINT)(short)HIWORD((DWORD)w), reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(l)))); return 0; } },
#define ON_WM_VSCROLL() { WM_VSCROLL, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnVScroll((UINT)LOWORD((DWORD)w), (UINT)(short)HIWORD((DWORD)w), reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(l)))); return 0; } },
// The window in l is the one gaining the capture; ReleaseCapture sends 0 there, as nobody gains
// it.
#define ON_WM_CAPTURECHANGED() { WM_CAPTURECHANGED, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(l))); return 0; } },
#define ON_WM_SHOWWINDOW() { WM_SHOWWINDOW, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnShowWindow((BOOL)w, (UINT)l); return 0; } },
#define ON_WM_DROPFILES() { WM_DROPFILES, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnDropFiles(reinterpret_cast<HDROP>(w)); return 0; } },
// The handler answers by changing the structure in place, so the return value carries nothing.
#define ON_WM_GETMINMAXINFO() { WM_GETMINMAXINFO, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(l)); return 0; } },
#define ON_WM_ACTIVATE() { WM_ACTIVATE, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnActivate((UINT)LOWORD((DWORD)w), CWnd::FromHandle(reinterpret_cast<HWND>(l)), (BOOL)HIWORD((DWORD)w)); return 0; } },
#define ON_WM_ENABLE() { WM_ENABLE, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnEnable((BOOL)w); return 0; } },
// Passes w unmasked. On Windows its low four bits are used internally, so a handler compares (id &
// 0xFFF0) with the SC_ values.
#define ON_WM_SYSCOMMAND() { WM_SYSCOMMAND, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnSysCommand((UINT)w, l); return 0; } },
#define ON_WM_CANCELMODE() { WM_CANCELMODE, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnCancelMode(); return 0; } },
#define ON_WM_MOUSEACTIVATE() { WM_MOUSEACTIVATE, 0, 0, 0, nullptr, AFX_THUNK { return AFX_THIS(t)->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(w)), (UINT)LOWORD((DWORD)l), (UINT)HIWORD((DWORD)l)); } },
#define ON_WM_DRAWITEM() { WM_DRAWITEM, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnDrawItem((int)w, reinterpret_cast<LPDRAWITEMSTRUCT>(l)); return 1; } },
// The measured size travels back in the structure; the 1 only says that the message was handled.
#define ON_WM_MEASUREITEM() { WM_MEASUREITEM, 0, 0, 0, nullptr, AFX_THUNK { AFX_THIS(t)->OnMeasureItem((int)w, reinterpret_cast<LPMEASUREITEMSTRUCT>(l)); return 1; } },
// The handler's return value, cast to an integer, is the message's answer, so it must stay valid
// after the handler returns.
#define ON_WM_CTLCOLOR() { WM_CTLCOLORSTATIC, 0, 0, 0, nullptr, AFX_THUNK { return reinterpret_cast<LRESULT>(AFX_THIS(t)->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(w)), CWnd::FromHandle(reinterpret_cast<HWND>(l)), 6)); } },
