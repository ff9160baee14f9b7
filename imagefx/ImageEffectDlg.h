#pragma once

// The base of every image effect's modeless settings dialog, a child page of the effect page made
// from the effect's template. It keeps the link with the effect it shows in both directions;
// neither owns the other, and whichever goes first clears the other's link.

#include "platform/Dialog.h"

#include <cstdint>

class CImageEffect;

class CImageEffectDlg : public CDialog {
public:
    explicit CImageEffectDlg(int templateId);
    ~CImageEffectDlg() override;
    CImageEffectDlg(const CImageEffectDlg&) = delete;
    CImageEffectDlg& operator=(const CImageEffectDlg&) = delete;

    // Controls into the bound effect.
    virtual void SaveToEffect() { UpdateData(TRUE); }
    // Binds the effect (or none): the previous effect loses its link, the new one links here,
    // and its type and values are taken.
    virtual void SetEffect(CImageEffect* effect);
    virtual CImageEffect* GetEffect() const { return m_effect; }
    virtual int32_t GetEffectType() const { return m_effectType; }
    // Loads the controls from the bound effect.
    virtual void LoadFromEffect() {}

    // Makes the window from the dialog's template as a child of parent; FALSE when it could not.
    BOOL CreatePage(CWnd* parent) { return Create(static_cast<UINT>(m_templateId), parent); }
    int GetTemplateId() const { return m_templateId; }

protected:
    // A reload request from the page refreshes the controls; other notifications go on.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Enter stores the controls into the effect and Escape reloads them; neither closes the page.
    void OnOK() override { SaveToEffect(); }
    void OnCancel() override { UpdateData(FALSE); }

private:
    int m_templateId;
    int32_t m_effectType = 0;
    CImageEffect* m_effect = nullptr;
};
