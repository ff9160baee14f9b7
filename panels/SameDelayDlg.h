#pragma once

// "Make all frames delay same time": asks for one delay (1/100 s) that the frame bar then gives
// every frame. Its OK also makes the value the default delay of frames created later.

#include "platform/Dialog.h"

constexpr UINT IDD_SAME_DELAY = 1357;

class CSameDelayDlg : public CDialog {
public:
    explicit CSameDelayDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    int m_delay = 5;
};
