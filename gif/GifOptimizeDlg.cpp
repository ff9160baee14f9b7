#include "gif/GifOptimizeDlg.h"

#include "model/FrameList.h"
#include "platform/Messages.h"

#include <cstdio>
#include <mutex>

namespace {

constexpr UINT_PTR kWatchdogTimer = 1;

std::mutex g_hookLock;
CGifOptimizeDlg::Hook g_hook;
CGifOptimizeDlg* g_running = nullptr;

CGifOptimizeDlg::Hook CurrentHook()
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    return g_hook;
}

}  // namespace

BEGIN_MESSAGE_MAP(CGifOptimizeDlg, CDialog)
ON_MESSAGE(kOptimizeProgressMessage, OnProgress)
ON_WM_TIMER()
END_MESSAGE_MAP()

CGifOptimizeDlg::CGifOptimizeDlg(CFrameList* list, CWnd* parent) : CDialog(IDD, parent), m_list(list) {}

CGifOptimizeDlg::~CGifOptimizeDlg()
{
    // Ended without Cancel or IDOK (the program is quitting): stop the worker before waiting.
    if (m_thread && m_list) m_list->CancelRender();
    JoinWorker();
    if (g_running == this) g_running = nullptr;
}

void CGifOptimizeDlg::SetTestHook(Hook hook)
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    g_hook = std::move(hook);
}

void CGifOptimizeDlg::RunWorkerStepHook(CFrameList*, int frame)
{
    if (Hook hook = CurrentHook()) hook(g_running, kWorkerStep, frame);
}

void CGifOptimizeDlg::JoinWorker()
{
    // The thread object waits for its routine when it goes.
    m_thread.reset();
}

BOOL CGifOptimizeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_progress.SubclassDlgItem(IDC_PROGRESS, this);
    // The range is set here, before the worker exists, so the worker never has to send to
    // this thread.
    m_upper = m_list ? m_list->GetCount() : 0;
    m_progress.SetRange32(0, m_upper);
    m_self = GetSafeHwnd();
    if (m_list) {
        m_list->progressWindow = &m_progress;
        m_list->progressParent = m_self;
    }
    g_running = this;
    m_thread = CThread::Start([this]() -> DWORD {
        Run();
        return 0;
    });
    // A watchdog: should the worker's closing message ever go astray, the dialog still ends
    // once the worker has.
    SetTimer(kWatchdogTimer, 200);
    if (Hook hook = CurrentHook()) hook(this, kInit, 0);
    return TRUE;
}

void CGifOptimizeDlg::Run()
{
    if (!m_list) return;
    m_list->RenderFramesInThread();
    if (!m_list->IsCancelled()) ::PostMessage(m_self, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

LRESULT CGifOptimizeDlg::OnProgress(WPARAM, LPARAM lParam)
{
    const int pos = static_cast<int>(lParam);
    m_progress.SetPos(pos);
    const int percent = m_upper > 0 ? pos * 100 / m_upper : 0;
    char caption[64];
    std::snprintf(caption, sizeof caption, "GIF Optimize Process (%d%%)", percent);
    SetWindowText(caption);
    if (Hook hook = CurrentHook()) hook(this, kProgress, pos);
    return 0;
}

void CGifOptimizeDlg::OnTimer(UINT_PTR id)
{
    if (id != kWatchdogTimer || !m_thread) return;
    if (WaitForSingleObject(m_thread.get(), 0) != WAIT_OBJECT_0) return;
    KillTimer(kWatchdogTimer);
    if (m_list && m_list->IsCancelled())
        OnCancel();
    else
        OnOK();
}

void CGifOptimizeDlg::OnOK()
{
    JoinWorker();
    // The worker may finish (every frame already reduced) a moment after Cancel was pressed but
    // before its message came in: the cancel still holds, and nothing is written.
    EndDialog(m_list && m_list->IsCancelled() ? IDCANCEL : IDOK);
}

void CGifOptimizeDlg::OnCancel()
{
    if (m_thread) {
        if (m_list) m_list->CancelRender();
        JoinWorker();
    }
    EndDialog(IDCANCEL);
}
