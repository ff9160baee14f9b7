#pragma once

// The base of every property and option page: a modeless child dialog from a template that
// never closes on Enter or Escape, follows the scene through an embedded observer and is handed
// the scene's current object (the first selected object visible at the current frame, else the
// first selected object, else none) on every broadcast.

#include "model/SceneObserver.h"
#include "platform/Dialog.h"

class CGraphObj;

class CScenePage : public CDialog {
public:
    explicit CScenePage(UINT templateId, CWnd* parent = nullptr);
    ~CScenePage() override;

    // Enter and Escape inside a page change nothing.
    void OnOK() override {}
    void OnCancel() override {}
    // The object to show; null when there is none. The base shows nothing.
    virtual void OnObjectChanged(CGraphObj* object);
    // What the embedded observer does on a broadcast: hands the current object on. A page
    // that follows the scene in its own way replaces it.
    virtual void OnSceneChanged();
    // A page with no object to show shows nothing editable: every control of the page is
    // disabled, and the given fields are emptied so that no stale numbers stand in them. With
    // shown, the controls are enabled again and the page fills the fields itself.
    void ShowObjectControls(bool shown, const UINT* fields = nullptr, int fieldCount = 0);
    // Empties the given number fields, for a page whose object has none of those numbers.
    void EmptyNumberFields(const UINT* fields, int fieldCount);

    // The observer the page registers in its OnInitDialog (the base registers nothing).
    class PageObserver : public CSceneObserver {
    public:
        explicit PageObserver(CScenePage* page) : m_page(page) {}
        void OnUpdate() override { m_page->OnSceneChanged(); }

    private:
        CScenePage* m_page;
    };

    PageObserver m_observer;
    // The template the window was made from; an owner that used another one stores it here.
    UINT m_templateId = 0;
};
