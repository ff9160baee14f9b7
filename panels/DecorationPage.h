#pragma once

// The base of the decoration panel's kind pages: a child page that edits one decoration of the
// current object's set in place and then asks the attribute panel to rebuild and broadcast.
// Every control change is one undo step. Enter and Escape leave the page open (CScenePage).

#include "panels/ScenePage.h"

class CAttributePanel;
class CDecoration;
class CDecorationSet;

class CDecorationPage : public CScenePage {
public:
    CDecorationPage(UINT templateId, int kindCode, CWnd* parent = nullptr);

    BOOL Create(CWnd* parent) { return CDialog::Create(m_templateId, parent); }
    // Stores the decoration and loads the controls.
    void SetDecoration(CDecoration* decoration);
    void SetDecorationSet(CDecorationSet* set) { m_set = set; }
    CDecoration* GetDecoration() const { return m_decoration; }
    int GetKindCode() const { return m_kindCode; }

    // A control changed: Apply with undo.
    virtual void OnControlChanged();
    // Controls into the decoration, the object rebuilt and the change told; with undo, as a
    // before and after pair around it.
    virtual void Apply(bool withUndo);

    // The attribute panel above the decoration panel, when there is one.
    CAttributePanel* FindAttributePanel();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The fields every kind has: "Show", "Color" and "Softness".
    void ExchangeCommon(CDataExchange* dx, bool softness = true);
    void SetFieldRange(UINT id, double minimum, double maximum, int decimals = -1, double step = 0.0);

    CDecoration* m_decoration = nullptr;
    CDecorationSet* m_set = nullptr;
    int m_kindCode = 0;
};

// The page for a decoration kind (0 Face ... 5 Pipe), not yet created.
std::unique_ptr<CDecorationPage> CreateDecorationPage(int kind, CWnd* parent);
