#pragma once

// Gives every frame the same GIF disposal method, as one undo step.

#include "platform/Dialog.h"

class CSameDisposalDlg : public CDialog {
public:
    enum { IDD = 1433, IDC_DISPOSAL = 522 };

    explicit CSameDisposalDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // GIF numbering: 0 browser decides, 1 leave alone, 2 background colour, 3 restore previous.
    int m_disposal = 2;
};
