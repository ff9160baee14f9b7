#pragma once

// The tool palette: 24 picture buttons, one per top-level tool, in three rows of eight, and the
// attribute panel below them. Its initialisation builds every tool and leaves Select current.
// Holding a group's button opens the group's sub-tool menu.

#include "model/SceneObserver.h"
#include "platform/Dialog.h"
#include "platform/MessageMap.h"

#include <memory>

class CAttributePanel;
class CBmpBtn;

class CToolPaletteDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 198;
    static constexpr UINT kFirstSubToolCommand = 40000;
    static constexpr UINT kLastSubToolCommand = 40010;
    // The button order of the three rows.
    static const int kButtonLayout[24];

    CToolPaletteDlg();
    ~CToolPaletteDlg() override;

    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;

    // Makes the top-level tool at the index current: button checks, the manager's index, the
    // attribute page and ChangeKind::CurrentTool to the other observers. 0 without a window.
    int SelectTool(int index);
    // The attribute panel mode of the tool at an index: Skirl 0, Audio 2, Select 3, FFD 4,
    // image effect 5, any other 1.
    static int AttributeModeFor(int index);
    // The side of a button: 28 pixels, 30 where the system language is Chinese.
    static int ButtonSize();

    CBmpBtn* GetToolButton(int id);
    CAttributePanel* GetAttributePanel() const { return m_attributePanel.get(); }

    // A click on a tool button (its check already toggled), or the command of a group button.
    void OnToolButton();
    // A button held for 200 ms.
    void OnToolHold();
    void OnSubToolCommand(UINT id);

    class PaletteObserver : public CSceneObserver {
    public:
        void OnUpdate() override;
    };
    PaletteObserver m_observer;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnDestroy();
    afx_msg void OnToolCommand(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    void CheckToolButton(int index, int check);
    // The first checked button of a tool other than the current one; -1 when none.
    int FindNewlyCheckedTool();
    void Broadcast();

    std::unique_ptr<CAttributePanel> m_attributePanel;
};
