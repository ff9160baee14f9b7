#pragma once

// "Movie Render": the modal dialog that long exports and all-frame filters run inside. Once it
// is shown it calls the work function on the UI thread; the work function posts its progress in
// thousandths, pumps messages between units and stops when the cancel flag is set. The dialog
// closes only when the work function returns.

#include "platform/Dialog.h"
#include "platform/MessageMap.h"
#include "platform/ProgressCtrl.h"

#include <cstdint>

class CRenderProgressDlg;

using RenderProgressProc = void (*)(void* context, CRenderProgressDlg* dialog, std::int32_t* cancel);

// The progress message: wParam 0, lParam progress in thousandths.
constexpr UINT kRenderProgressMessage = WM_USER + 32;

class CRenderProgressDlg : public CDialog {
public:
    enum { IDD = 1472, IDC_PROGRESS = 563 };

    explicit CRenderProgressDlg(CWnd* parent = nullptr);

    bool EndsItself() const override { return true; }
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CProgressCtrl m_progress;
    std::int32_t m_cancel = 0;
    void* m_context = nullptr;
    RenderProgressProc m_proc = nullptr;

protected:
    afx_msg LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool m_working = false;
};

// Removes and dispatches every pending message of the thread, as a work function does between
// its units.
void PumpPendingMessages();
