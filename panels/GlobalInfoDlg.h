#pragma once

// "Global info": how often the animation plays and its comment, the two settings a GIF file
// carries once. The frame list keeps the loop setting as 1 for forever and n + 1 for n plays.

#include "platform/Dialog.h"
#include "platform/MessageMap.h"

#include <string>

class CFrameList;

class CGlobalInfoDlg : public CDialog {
public:
    enum { IDD = 1354, IDC_LOOP = 712, IDC_COMMENT = 715, IDC_INFINITE = 717 };

    explicit CGlobalInfoDlg(CWnd* parent = nullptr, CFrameList* list = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    std::string m_comment;
    int m_infinite = 0;
    int m_loopCount = 1;

protected:
    afx_msg void OnInfinite();
    DECLARE_MESSAGE_MAP()

private:
    CFrameList* List() const;
    void EnableLoopField();
    CFrameList* m_list;
};
