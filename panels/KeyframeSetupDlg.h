#pragma once

// "Keyframes Setup": the in, stay and out times of a key-frame pattern, in frames. Template 1459
// asks for the stay time alone (stay-only 1), template 1367 for all three. The last confirmed
// values live in the system settings, so they come back in a later run.

#include "platform/Dialog.h"

class CKeyframeSetupDlg : public CDialog {
public:
    explicit CKeyframeSetupDlg(UINT templateId, CWnd* parent = nullptr);

    int m_inTime = 0;
    int m_stayTime = 20;
    int m_outTime = 0;
    int m_stayOnly = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
};
