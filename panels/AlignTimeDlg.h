#pragma once

// "Align the Time of the Selected Objects ": lines the selected objects up in time, the first at
// its own start ("First Object") or at the current frame ("Current Time"), each next one the
// interval later. One undo step.

#include "platform/Dialog.h"

class CAlignTimeDlg : public CDialog {
public:
    explicit CAlignTimeDlg(CWnd* parent = nullptr);

    int m_interval = 0;
    int m_style = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
};
