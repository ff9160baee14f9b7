// The capture commands of the application: a picture of the desktop, of a window the user clicks
// or of a region the user drags becomes a Painter object; F11 enters the recording state.

#include "model/FrameOperations.h"
#include "platform/CmdUI.h"
#include "platform/GdiObject.h"
#include "platform/ScreenCapture.h"
#include "platform/Wnd.h"
#include "shell/MainFrm.h"
#include "shell/ScreenRecording.h"
#include "shell/VexaloomApp.h"

namespace {

// Runs one capture with the program's windows out of the picture; the bitmap becomes a Painter.
template <class Take>
void CaptureToPainter(CVexaloomApp& app, bool checkUac, Take take)
{
    if (!CaptureDisplayAvailable()) return;
    if (checkUac && !CheckUacForCapture()) return;
    app.HideAppWindows();
    if (HBITMAP bitmap = take()) {
        CreatePainterFromBitmap(bitmap, 1, nullptr, 0);
        DeleteObject(bitmap);
    }
    app.RestoreAppWindows();
}

}  // namespace

void CVexaloomApp::HideAppWindows()
{
    m_hiddenWindows.clear();
    CWnd* candidates[] = {m_pMainWnd, m_pColorTextureWnd, m_pBrushStyleWnd, m_pNavigator,
                          m_nEditorMode == kPreviewMode ? m_pPreviewWnd : nullptr};
    for (CWnd* w : candidates)
        if (w && w->GetSafeHwnd() && w->IsWindowVisible()) m_hiddenWindows.push_back(w);
    for (CWnd* w : m_hiddenWindows) w->ShowWindow(SW_HIDE);
}

void CVexaloomApp::RestoreAppWindows()
{
    for (CWnd* w : m_hiddenWindows)
        if (w->GetSafeHwnd()) w->ShowWindow(SW_SHOW);
    m_hiddenWindows.clear();
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) m_pMainWnd->SetForegroundWindow();
}

void CVexaloomApp::OnCaptureDesktop()
{
    CaptureToPainter(*this, false, [] { return CaptureDesktopBmp(TRUE, 0); });
}

void CVexaloomApp::OnCaptureWindow()
{
    CaptureToPainter(*this, true, [] { return CaptureWindowBmp(0); });
}

void CVexaloomApp::OnCaptureRegion()
{
    CaptureToPainter(*this, true, [] { return CaptureRegionBmp(TRUE, 0); });
}

void CVexaloomApp::OnRecordScreen()
{
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->GetScreenRecording().OnRecordScreen();
}

void CVexaloomApp::OnUpdateCapture(CCmdUI* ui)
{
    ui->Enable(CaptureDisplayAvailable());
}
