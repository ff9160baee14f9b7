#pragma once

// "Make all frames have same optimize color count": proposes the mean colour count of the
// frames and returns the one chosen; the frame bar gives it to every frame.

#include "platform/Dialog.h"

constexpr UINT IDD_SAME_COLOR_COUNT = 1369;

class CSameColorCountDlg : public CDialog {
public:
    explicit CSameColorCountDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    int m_colorCount = 256;
};
