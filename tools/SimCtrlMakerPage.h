#pragma once

// The Simulate Control Maker's option page. It holds the prototype: the control new objects are
// made from (create mode, a type button down) or a copy of the selected Simulate Control's
// control (select mode). The "Common" fields, the font and the type's own page edit it, and
// every change goes at once into the selected object, whose control is captured again.
// "Animation" turns the selected object into a run of copies, one a frame.

#include "panels/ScenePage.h"
#include "platform/ToolBar.h"

#include <memory>
#include <string>

class CFont;
class CSimCtrl;
class CSimCtrlObject;
class CSimCtrlPage;

class CSimCtrlMakerPage : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1373;
    enum : UINT {
        kToolBarId = 1004,
        kSelectId = 174,
        kLeftId = 879,
        kTopId = 881,
        kWidthId = 866,
        kHeightId = 869,
        kStaticEdgeId = 871,
        kClientEdgeId = 873,
        kModalFrameId = 874,
        kDisabledId = 875,
        kFocusedId = 876,
        kTextId = 877,
        kFontId = 767,
        kAnimationId = 949,
        kSpecialId = 852,
    };
    // The tool bar's commands in button order: select mode, then the seventeen types.
    static const UINT kButtons[18];

    CSimCtrlMakerPage();
    ~CSimCtrlMakerPage() override;

    BOOL OnInitDialog() override;
    void OnSceneChanged() override { OnSceneUpdate(); }

    void ShowTypePage();
    void OnSelectMode();
    // The checked type button chooses the prototype's type; create mode.
    void OnTypeButton();
    void Apply();
    void OnCaptionChange();
    void OnFont();
    void OnAnimation();
    void OnSceneUpdate();
    // The tooltip of a tool bar command: the select text, a type's name, else "".
    const std::string& OnToolTipText(UINT id);
    // The prototype's font for a real control window; null without a prototype.
    std::unique_ptr<CFont> CreateControlFont() const;

    CSimCtrl* GetPrototype() const { return m_prototype.get(); }
    int IsSelectMode() const { return m_selectMode; }
    CSimCtrlPage* GetTypePage() const { return m_typePage.get(); }
    CToolBar& GetToolBar() { return m_toolBar; }
    // Presses a tool bar button as a click does (the check group keeps one down) and runs its
    // command.
    void PressButton(UINT id);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // The current object when it is a Simulate Control at the current frame.
    static CSimCtrlObject* QualifyingObject();
    // The prototype becomes a copy of the qualifying object's control; false without one.
    bool LoadFromSelection();
    void CheckButton(UINT id);
    void FitToolBar();
    // The object's control captured again at its rectangle, and the scene told.
    void Recapture(CSimCtrlObject& object);
    void Show();
    void UpdateButtons();

    CToolBar m_toolBar;
    std::unique_ptr<CSimCtrl> m_prototype;
    int m_selectMode = 0;
    std::unique_ptr<CSimCtrlPage> m_typePage;
    std::string m_toolTip;
    // While the page shows the prototype, the text box's change is the page's own, not a user's.
    bool m_showing = false;
};

// The canvas painted at once, before a control window is made over it.
void RepaintCanvasNow();
