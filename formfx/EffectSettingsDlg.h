#pragma once

// The base of every form effect's modeless settings dialog, a child page of the effect page made
// from the effect's template. It keeps the link with the effect it shows in both directions:
// the effect knows its open dialog, the dialog its effect. Neither owns the other; whichever
// goes first clears the other's link.

#include "model/ObjectUndo.h"
#include "platform/Dialog.h"

#include <cstdint>
#include <memory>

class CFormEffect;
class CGraphObj;

// WM_NOTIFY codes between a settings dialog and the effect page.
constexpr int EFFECTNOTIFY_RELOAD = 0xF2000;     // to the dialog: reload the controls
constexpr int EFFECTNOTIFY_CHANGED = 0xF2001;    // to the page: the parameters changed
constexpr int EFFECTNOTIFY_RESET_KEYS = 0xF2002; // to the page: reset the effect's keys

class CEffectSettingsDlg : public CDialog {
public:
    explicit CEffectSettingsDlg(int templateId);
    ~CEffectSettingsDlg() override;
    CEffectSettingsDlg(const CEffectSettingsDlg&) = delete;
    CEffectSettingsDlg& operator=(const CEffectSettingsDlg&) = delete;

    // Binds the effect (or none): the previous effect loses its link, the new one links here,
    // and its type and values are taken.
    virtual void AttachEffect(CFormEffect* effect);
    virtual CFormEffect* GetEffect() const { return m_effect; }
    virtual int32_t GetEffectType() const { return m_effectType; }
    // Loads the controls from the attached effect's parameters.
    virtual void UpdateFromEffect() {}

    // Makes the window from the dialog's template as a child of parent; FALSE when it could not.
    BOOL CreatePage(CWnd* parent) { return Create(static_cast<UINT>(m_templateId), parent); }
    int GetTemplateId() const { return m_templateId; }

    // What a dialog does on each of the slider-edit notifications it acts on (a set of
    // kSliderBegin, kSliderChange, kSliderEnd): the start of a change takes the "before" undo
    // snapshot of the selected object, a change reads the controls into the effect and tells the
    // page, the end completes the undo pair. True when the code was one of them.
    enum : int { kSliderBegin = 1, kSliderChange = 2, kSliderEnd = 4 };
    bool HandleSliderNotification(UINT code, int acts);
    // Reads the controls into the attached effect (marking it dirty) and tells the page:
    // WM_NOTIFY EFFECTNOTIFY_CHANGED to the parent.
    void ApplyControls();
    // ApplyControls between the two undo snapshots: one undo step.
    void ApplyControlsWithUndo();
    // WM_NOTIFY with the code (EFFECTNOTIFY_...) to the effect page.
    void NotifyPage(int code);

protected:
    // The object of the scene whose form effect the dialog shows; null when none.
    CGraphObj* EffectOwner() const;
    // A reload request from the page refreshes the controls; other notifications go on.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Enter stores the controls into the effect and Escape reloads them; neither closes the page.
    void OnOK() override { UpdateData(TRUE); }
    void OnCancel() override { UpdateData(FALSE); }

private:
    int m_templateId;
    int32_t m_effectType = 0;
    CFormEffect* m_effect = nullptr;
    CObjectUndoPair m_sliderUndo;
};

// Panels of effects that live above this folder (they use the picture buttons and option lists
// of panels/): each installs its maker under its effect's type id at start-up.
using SettingsPanelMaker = std::unique_ptr<CEffectSettingsDlg> (*)();
void SetSettingsPanelMaker(int32_t effectType, SettingsPanelMaker maker);
// The installed panel of the effect's type made as a page of parent and bound to the effect;
// null when none is installed or the page could not be made.
std::unique_ptr<CEffectSettingsDlg> MakeSettingsPanel(CFormEffect& effect, CWnd* parent);
