#pragma once

// "Tween Selected Objects": how many blank frames to insert before the later object, so that
// the in-betweens have room. Every opening starts from 5.

#include "platform/Dialog.h"

class CTweenDlg : public CDialog {
public:
    enum { IDD = 1403, IDC_COUNT = 937 };

    explicit CTweenDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    int m_insertCount = 5;
};
