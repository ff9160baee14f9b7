#include "shell/SplashWnd.h"

#include "gif/LoadImageAsBitmap.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"

namespace {

CSplashWnd* g_splash = nullptr;

// While the splash shows, every key and button press of the program passes here as it arrives:
// start-up runs no message loop for the application to translate them in, and a press on the
// toolkit's own widgets (the menu bar) never becomes a message at all.
HHOOK g_keyHook = nullptr;
HHOOK g_mouseHook = nullptr;

LRESULT SplashKeyHook(int code, WPARAM wParam, LPARAM lParam)
{
    // Bit 31: the key is going up.
    if (code == HC_ACTION && !(lParam & (1L << 31))) {
        MSG msg{nullptr, WM_KEYDOWN, wParam, lParam};
        if (CSplashWnd::PreTranslateAppMessage(&msg)) return 1;
    }
    return CallNextHookEx(g_keyHook, code, wParam, lParam);
}

LRESULT SplashMouseHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const auto* data = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        MSG msg{data ? data->hwnd : nullptr, static_cast<UINT>(wParam), 0, 0};
        if (CSplashWnd::PreTranslateAppMessage(&msg)) return 1;
    }
    return CallNextHookEx(g_mouseHook, code, wParam, lParam);
}

void UnhookSplash()
{
    if (g_keyHook) UnhookWindowsHookEx(g_keyHook);
    if (g_mouseHook) UnhookWindowsHookEx(g_mouseHook);
    g_keyHook = g_mouseHook = nullptr;
}

// Button presses in the non-client area (title bar and borders).
constexpr UINT kNcLButtonDown = 0x00A1;
constexpr UINT kNcRButtonDown = 0x00A4;
constexpr UINT kNcMButtonDown = 0x00A7;

} // namespace

BEGIN_MESSAGE_MAP(CSplashWnd, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

std::string GetSplashPicturePath() { return GetModuleFolder() + "/Data/Splash.GIF"; }

CSplashWnd::CSplashWnd() = default;

CSplashWnd::~CSplashWnd()
{
    if (g_splash == this) g_splash = nullptr;
    if (m_bitmap) DeleteObject(m_bitmap);
}

CSplashWnd* CSplashWnd::GetSplash() { return g_splash; }

BOOL CSplashWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The two texts are kept in hidden controls and drawn over the picture.
    for (int id : {IDC_SPLASH_VERSION, IDC_SPLASH_PROGRESS})
        if (CWnd* text = GetDlgItem(id)) text->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_SPLASH_VERSION, std::string("Ver ") + kProgramVersionText);
    m_bitmap = LoadImageAsBitmap(GetSplashPicturePath());
    if (m_bitmap) {
        BITMAP info{};
        GetObject(m_bitmap, sizeof(info), &info);
        MoveWindow(0, 0, info.bmWidth, info.bmHeight, FALSE);
    }
    // Without the picture the window keeps the template's size.
    CenterWindow();
    SetWindowPos(CWnd::FromHandle(HWND_TOPMOST), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetTimer(1, 5000);
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

BOOL CSplashWnd::OnEraseBkgnd(CDC* dc)
{
    CRect rc;
    GetClientRect(&rc);
    if (m_bitmap) {
        CDC memory;
        memory.CreateCompatibleDC(dc);
        HGDIOBJ old = memory.SelectObject(static_cast<HGDIOBJ>(m_bitmap));
        dc->BitBlt(0, 0, rc.Width(), rc.Height(), &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    } else {
        dc->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    }
    dc->SetBkMode(TRANSPARENT);
    // Light text on the dark picture; the usual dark text on the plain ground without it.
    dc->SetTextColor(m_bitmap ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNTEXT));
    dc->TextOut(325, 220, GetDlgItemText(IDC_SPLASH_VERSION));
    dc->TextOut(3, rc.bottom - 18, GetDlgItemText(IDC_SPLASH_PROGRESS));
    return TRUE;
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    OnEraseBkgnd(&dc);
}

void CSplashWnd::OnTimer(UINT_PTR id)
{
    if (id == 1) HideSplash();
}

void CSplashWnd::OnDestroy()
{
    UnhookSplash();
    KillTimer(1);
    CDialog::OnDestroy();
}

void CSplashWnd::PostNcDestroy()
{
    if (g_splash == this) g_splash = nullptr;
    delete this;
}

void CSplashWnd::HideSplash()
{
    if (g_splash) g_splash->DestroyWindow();
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->UpdateWindow();
}

BOOL CSplashWnd::PreTranslateAppMessage(MSG* msg)
{
    if (!g_splash || !msg) return FALSE;
    HWND aimedAt = msg->hwnd;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        aimedAt = ::GetFocus();
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case kNcLButtonDown:
    case kNcRButtonDown:
    case kNcMButtonDown:
        break;
    default:
        return FALSE;
    }
    // Any press ends the splash. One on the splash itself is spent on that; one aimed at another
    // window goes on to it: the window manager may well have put the main window over the splash
    // already, and the user's first click there (a dialog's Ok) must not be lost.
    const HWND splash = g_splash->GetSafeHwnd();
    const bool onSplash = aimedAt && (aimedAt == splash || g_splash->IsChild(CWnd::FromHandle(aimedAt)));
    HideSplash();
    return onSplash ? TRUE : FALSE;
}

void ShowSplash(CWnd* parent)
{
    if (g_splash) return;
    g_splash = new CSplashWnd;
    if (!g_splash->Create(IDD_SPLASH, parent)) {
        // A window that never came up has no destruction to delete it.
        CSplashWnd* failed = g_splash;
        g_splash = nullptr;
        if (failed->GetSafeHwnd()) failed->DestroyWindow();
        else delete failed;
        return;
    }
    g_keyHook = SetWindowsHookEx(WH_KEYBOARD, &SplashKeyHook, nullptr, GetCurrentThreadId());
    g_mouseHook = SetWindowsHookEx(WH_MOUSE, &SplashMouseHook, nullptr, GetCurrentThreadId());
    // Start-up runs without the message loop: let the window come up on the screen now. Its
    // closing timer waits for the loop, so every progress line shows however long start-up takes.
    // Input that arrives meanwhile is seen as start-up lets the toolkit work, between its steps.
    ShowPendingPaints();
}

void RaiseSplash()
{
    if (g_splash && g_splash->GetSafeHwnd()) {
        g_splash->SetWindowPos(CWnd::FromHandle(HWND_TOPMOST), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        g_splash->UpdateWindow();
    }
}

void SetSplashText(const std::string& text)
{
    CSplashWnd* splash = g_splash;
    if (!splash || !splash->GetSafeHwnd()) return;
    splash->SetDlgItemText(IDC_SPLASH_PROGRESS, text);
    CRect rc;
    splash->GetClientRect(&rc);
    const CRect strip(3, rc.bottom - 18, rc.right, rc.bottom);
    splash->InvalidateRect(&strip, TRUE);
    splash->UpdateWindow();
    ShowPendingPaints();
}
