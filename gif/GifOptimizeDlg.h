#pragma once

// "GIF Optimize Process": the modal dialog behind which a worker reduces the frames' colours.
// The worker only posts to it (progress, then IDOK), so it never waits for the UI thread;
// Cancel signals the frame list's stop event and joins the worker before the dialog closes.

#include "platform/Dialog.h"
#include "platform/MessageMap.h"
#include "platform/ProgressCtrl.h"
#include "platform/Sync.h"

#include <functional>
#include <memory>

class CFrameList;

// The worker's progress message: wParam 0, lParam the frame index just reduced.
constexpr UINT kOptimizeProgressMessage = WM_USER + 32;

class CGifOptimizeDlg : public CDialog {
public:
    enum { IDD = 225, IDC_PROGRESS = 563 };

    explicit CGifOptimizeDlg(CFrameList* list, CWnd* parent = nullptr);
    ~CGifOptimizeDlg() override;

    bool EndsItself() const override { return true; }
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The worker's body.
    virtual void Run();

    CProgressCtrl& Progress() { return m_progress; }
    int GetRangeUpper() const { return m_upper; }

    // Test hooks. kInit runs on the UI thread once the worker started, kProgress after each
    // progress message (value = position), kWorkerStep on the worker after each frame (value =
    // frame index). They act as the user would, e.g. by pressing Cancel.
    enum HookEvent { kInit, kProgress, kWorkerStep };
    using Hook = std::function<void(CGifOptimizeDlg* dialog, int event, int value)>;
    static void SetTestHook(Hook hook);
    static void RunWorkerStepHook(CFrameList* list, int frame);

protected:
    afx_msg LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    void JoinWorker();

    CFrameList* m_list;
    CProgressCtrl m_progress;
    std::unique_ptr<CThread> m_thread;
    int m_upper = 0;
    HWND m_self = nullptr;  // read by the worker
};
