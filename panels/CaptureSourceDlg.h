#pragma once

// "Select Capture Source": what the screen recording takes (a window or a region; the desktop
// choice stays hidden) and how often, in 1/100 s.

#include "platform/Dialog.h"

class CCaptureSourceDlg : public CDialog {
public:
    explicit CCaptureSourceDlg(CWnd* parent = nullptr);

    int m_kind = 2;      // 0 desktop, 1 window, 2 region
    int m_interval = 1;  // 1 to 1000

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};
