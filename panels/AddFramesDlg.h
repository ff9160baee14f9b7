#pragma once

// Asks how many frames to add: blank frames for "Add Multiple Blank Frames" (template 1393, with
// "Make All Objects Included"), or the frames of a simulated control's animation (1396).

#include "platform/Dialog.h"
#include "platform/MessageMap.h"

class CAddFramesDlg : public CDialog {
public:
    enum { IDD = 1393, IDD_SIMULATE = 1396, IDC_COUNT = 937, IDC_ALL_INCLUDED = 1345 };

    explicit CAddFramesDlg(CWnd* parent = nullptr, BOOL simulateControl = FALSE);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    int m_count = 2;

protected:
    afx_msg void OnAllObjectsIncluded();
    afx_msg void UpdateAllIncludedButton();
    DECLARE_MESSAGE_MAP()
};
