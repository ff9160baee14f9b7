#pragma once

// "Objects Wizared": after a creation tool made an object, asks what comes next (transform,
// decorations, key frames, form or image effect) and switches to the tool or dialog for it.
// The choice and "Never Ask me Again" are kept in the profile ("After Create Wizard");
// "Not Ask me Next Time" holds until the program ends.

#include "platform/Dialog.h"

class CObjectsWizardDlg : public CDialog {
public:
    enum {
        IDD = 240,
        kFirstAction = 1083,
        kNotAskThisRun = 1086,
        kNeverAsk = 1097,
    };
    // The next actions, in the radio group's order.
    enum Action { kTransform = 0, kDecoration = 1, kKeyFrames = 2, kFormEffect = 3, kImageEffect = 4 };

    explicit CObjectsWizardDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    int m_nextAction = kTransform;
    int m_neverAsk = 0;
    int m_notAskThisRun = 0;

    // The flag of "Not Ask me Next Time", for this run only.
    static int& NotAskThisRun();
    // Carries out an action: the tool made current through the palette, or the key-frames dialog.
    static void Act(int action, CWnd* parent);
};
