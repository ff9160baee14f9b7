#pragma once

// The base of every image effect's modeless settings dialog. It keeps the link with the effect it
// shows in both directions; neither owns the other, and whichever goes first clears the other's
// link.

#include <cstdint>

class CImageEffect;

class CImageEffectDlg {
public:
    explicit CImageEffectDlg(int templateId);
    virtual ~CImageEffectDlg();
    CImageEffectDlg(const CImageEffectDlg&) = delete;
    CImageEffectDlg& operator=(const CImageEffectDlg&) = delete;

    // Controls into the bound effect.
    virtual void SaveToEffect() {}
    // Binds the effect (or none): the previous effect loses its link, the new one links here,
    // and its type and values are taken.
    virtual void SetEffect(CImageEffect* effect);
    virtual CImageEffect* GetEffect() const { return m_effect; }
    virtual int32_t GetEffectType() const { return m_effectType; }
    // Loads the controls from the bound effect.
    virtual void LoadFromEffect() {}

    int GetTemplateId() const { return m_templateId; }

private:
    int m_templateId;
    int32_t m_effectType = 0;
    CImageEffect* m_effect = nullptr;
};
