/*
 * Runs screen capture from a notification-area icon while the program's own windows are hidden.
 * OnRecordScreen enters that state and OnReturnMain undoes it; in between, F9, the icon and its
 * menu start and stop recordings. Once a recording starts, OnStartCapture stays in its loop, so
 * the other handlers run nested inside it, from the messages it pumps. They reach it through
 * m_recording, which decides what F9 does, and m_recorder, whose stopped state or replacement ends
 * the loop.
 */
#include "shell/ScreenRecording.h"

#include "geometry/StatusText.h"
#include "model/Scene.h"
#include "model/SystemSet.h"
#include "panels/CaptureSourceDlg.h"
#include "platform/CmdUI.h"
#include "platform/Folders.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"
#include "shell/VexaloomApp.h"

#include <cstring>

namespace {

constexpr UINT kNonClientLeftDown = 0x00A1;

// The capture loop ends for these at once and leaves them queued.
bool EndsCaptureLoop(UINT message)
{
    return message == WM_CLOSE || message == WM_QUIT || message == kNonClientLeftDown;
}

}  // namespace

UINT CScreenRecording::RecordStopMessage()
{
    // The system picks this number at run time and gives the same one for the same string, so it
    // cannot be a constant or a case label.
    static const UINT message = RegisterWindowMessage("Record_Stop");
    return message;
}

CScreenRecording::CScreenRecording(CWnd* mainWindow) : m_main(mainWindow) {}

CScreenRecording::~CScreenRecording()
{
    if (m_inState) OnReturnMain();
    // Also stops a recording begun outside the recording state, which OnStartCapture does not
    // forbid.
    EndRecorder();
}

// Takes effect at the next start, when OnStartCapture hands these values to a new recorder.
void CScreenRecording::SetSource(int kind, const RECT& rect, CAPTUREWND window, int interval)
{
    m_kind = kind;
    m_rect = rect;
    m_window = window;
    m_interval = interval;
}

void CScreenRecording::OnRecordScreen()
{
    if (m_inState || !CaptureDisplayAvailable() || !CheckUacForCapture()) return;
    if (AfxMessageBox("System will Create capture shell icon,and come in dynamic capture state!", MB_OKCANCEL) != IDOK)
        return;
    AddTrayIcon();
    if (CVexaloomApp* app = GetVexaloomApp()) app->HideAppWindows();
    // Set only after the user agrees, so a refusal leaves nothing for OnReturnMain to undo. A
    // failed F9 grab does not cancel the state.
    m_inState = true;
    if (!SetRecordKeyboardHook(m_main->GetSafeHwnd()))
        SetStatusText("F9 is held by another program: use the recording icon's menu");
}

void CScreenRecording::OnReturnMain()
{
    OnStopCapture();
    ReleaseRecordKeyboardHook();
    RemoveTrayIcon();
    if (m_inState)
        if (CVexaloomApp* app = GetVexaloomApp()) app->RestoreAppWindows();
    m_inState = false;
}

void CScreenRecording::EndRecorder()
{
    if (m_recorder) m_recorder->Stop();
    m_recorder.reset();
    m_recording = FALSE;
}

void CScreenRecording::OnStartCapture()
{
    if (m_recording) return;
    // Set before the loop, because handlers pumped inside it read this flag: a second F9 must stop
    // the recording, not start another.
    m_recording = TRUE;
    // A picked window may have closed since, so it is checked again at each start.
    const bool valid = m_kind == CScreenRecorder::kDesktop ||
                       (m_kind == CScreenRecorder::kWindow && m_window && IsCaptureWindow(m_window)) ||
                       (m_kind == CScreenRecorder::kRegion && (m_rect.right - m_rect.left > 1 || m_rect.bottom - m_rect.top > 1));
    if (!valid) {
        m_recording = FALSE;
        AfxMessageBox("Please First Select Record Source!");
        return;
    }
    // The last recording's recorder goes now; the program would keep every one of them.
    m_recorder.reset();
    m_recorder = std::make_unique<CScreenRecorder>();
    m_recorder->SetSource(m_kind, m_rect, m_window, m_interval, GetScene().GetSystemSet().captureMouse);
    if (m_clock) m_recorder->SetClock(m_clock);
    m_recorder->Start();
    CScreenRecorder* recorder = m_recorder.get();
    // The raw pointer is only an identity to compare with. A pumped handler may stop this
    // recording and start another, or free the recorder, so the comparison comes before each use
    // of it.
    while (m_recorder.get() == recorder && !recorder->IsStopped()) {
        MSG msg;
        bool leave = false;
        // Peeking leaves the message queued: AfxPumpMessage fetches it itself, and one that ends
        // the loop stays for the outer loops.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (EndsCaptureLoop(msg.message)) {
                leave = true;
                break;
            }
            if (!AfxPumpMessage()) {
                leave = true;
                break;
            }
            if (m_recorder.get() != recorder) break;
        }
        if (m_recorder.get() != recorder) return;
        // A close or quit ends the recording too: its pictures become frames as with Stop, and
        // no capture thread outlives the program. (The quit stays queued for the loops around.)
        if (leave && msg.message != kNonClientLeftDown) {
            EndRecorder();
            return;
        }
        if (leave) return;
        recorder->Poll();
    }
}

void CScreenRecording::OnStopCapture()
{
    // The recorder is stopped but kept, so the loop further up the stack can still ask it
    // IsStopped. The next start or EndRecorder frees it.
    if (m_recording && m_recorder) m_recorder->Stop();
    m_recording = FALSE;
}

void CScreenRecording::OnSelectSource()
{
    // F9 is let go while the dialog is open, so it cannot start a recording with a half-chosen
    // source.
    ReleaseRecordKeyboardHook();
    CCaptureSourceDlg dialog(m_main);
    dialog.m_kind = m_kind;
    dialog.m_interval = m_interval;
    if (dialog.DoModal() == IDOK) {
        m_kind = dialog.m_kind;
        m_interval = dialog.m_interval;
        // Old picks are dropped after OK. If a region pick leaves the rectangle at zero, its width
        // and height are 0, not above 1, and OnStartCapture refuses it.
        m_rect = RECT{};
        m_window = 0;
        if (m_kind == CScreenRecorder::kWindow) m_window = RecordWindow();
        if (m_kind == CScreenRecorder::kRegion) PickRecordRegion(&m_rect);
    }
    if (m_inState) SetRecordKeyboardHook(m_main->GetSafeHwnd());
}

void CScreenRecording::OnRecordStop()
{
    if (m_recording)
        OnStopCapture();
    else
        OnStartCapture();
}

void CScreenRecording::OnTrayNotify(WPARAM id, LPARAM mouseMessage)
{
    if (id != kRecordTrayIcon) return;
    if (mouseMessage == WM_RBUTTONUP) ShowTrayMenu();
    if (mouseMessage == WM_LBUTTONDBLCLK && !m_recording) OnStartCapture();
}

void CScreenRecording::OnUpdateCommand(CCmdUI* ui) const
{
    switch (ui->m_nID) {
    case ID_START_CAPTURE:
    case ID_SELECT_CAPTURE_SOURCE: ui->Enable(!m_recording); break;
    case ID_STOP_CAPTURE: ui->Enable(m_recording); break;
    default: ui->Enable(TRUE); break;
    }
}

void CScreenRecording::AddTrayIcon()
{
    // The icon of the same number as the tool bar strip bitmaps/141.png, drawn for 16 x 16.
    if (!m_icon) m_icon = LoadIconFromFile(GetModuleFolder() + "/icons/141.png");
    NOTIFYICONDATA data;
    data.hWnd = m_main->GetSafeHwnd();
    // Window and id together name the icon; RemoveTrayIcon must pass the same pair.
    data.uID = kRecordTrayIcon;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kRecordTrayMessage;
    data.hIcon = m_icon;
    std::strncpy(data.szTip, "Vexaloom - Record Dynamic Screen", sizeof(data.szTip) - 1);
    Shell_NotifyIcon(NIM_ADD, &data);
}

void CScreenRecording::RemoveTrayIcon()
{
    NOTIFYICONDATA data;
    data.hWnd = m_main->GetSafeHwnd();
    data.uID = kRecordTrayIcon;
    Shell_NotifyIcon(NIM_DELETE, &data);
    if (m_icon) DestroyIcon(m_icon);
    // Null makes the next AddTrayIcon load the icon again.
    m_icon = nullptr;
}

CMenu* CScreenRecording::LoadTrayMenu(CMenu& menu) const
{
    if (!menu.LoadMenu(kRecordTrayMenu)) return nullptr;
    // The popup belongs to the caller's menu, which must outlive its use.
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return nullptr;
    popup->SetDefaultItem(ID_START_CAPTURE);
    popup->EnableMenuItem(ID_START_CAPTURE, m_recording ? MF_GRAYED : MF_ENABLED);
    popup->EnableMenuItem(ID_SELECT_CAPTURE_SOURCE, m_recording ? MF_GRAYED : MF_ENABLED);
    popup->EnableMenuItem(ID_STOP_CAPTURE, m_recording ? MF_ENABLED : MF_GRAYED);
    return popup;
}

void CScreenRecording::ShowTrayMenu()
{
    CMenu menu;
    CMenu* popup = LoadTrayMenu(menu);
    if (!popup) return;
    POINT at{};
    GetCursorPos(&at);
    // Without the foreground, the popup would stay open when the user clicks elsewhere.
    m_main->SetForegroundWindow();
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, m_main);
    m_main->SetForegroundWindow();
}
