#pragma once

// What the effect page needs of an effect's settings dialog, whichever kind of effect it shows:
// hand it an effect, ask which effect and type it shows, reach its window. The form effects'
// CEffectSettingsDlg and the image effects' CImageEffectDlg each get a thin wrapper; the page
// owns the wrapper and through it the dialog.

#include "formfx/EffectSettingsDlg.h"
#include "formfx/FormEffect.h"
#include "imagefx/ImageEffect.h"
#include "imagefx/ImageEffectDlg.h"

#include <cstdint>
#include <memory>

class CEffectSettingsPage {
public:
    virtual ~CEffectSettingsPage() = default;
    // An effect of the other kind is ignored.
    virtual void SetEffect(CFormEffect* effect) = 0;
    virtual void SetEffect(CImageEffect* effect) = 0;
    // The effect shown, only to compare with.
    virtual const void* GetEffect() const = 0;
    virtual std::int32_t GetEffectType() const = 0;
    virtual CDialog* GetWindow() const = 0;
};

class CFormEffectSettingsPage : public CEffectSettingsPage {
public:
    explicit CFormEffectSettingsPage(std::unique_ptr<CEffectSettingsDlg> dialog) : m_dialog(std::move(dialog)) {}
    ~CFormEffectSettingsPage() override
    {
        if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->DestroyWindow();
    }
    void SetEffect(CFormEffect* effect) override { m_dialog->AttachEffect(effect); }
    void SetEffect(CImageEffect*) override {}
    const void* GetEffect() const override { return m_dialog->GetEffect(); }
    std::int32_t GetEffectType() const override { return m_dialog->GetEffectType(); }
    CDialog* GetWindow() const override { return m_dialog.get(); }

private:
    std::unique_ptr<CEffectSettingsDlg> m_dialog;
};

class CImageEffectSettingsPage : public CEffectSettingsPage {
public:
    explicit CImageEffectSettingsPage(std::unique_ptr<CImageEffectDlg> dialog) : m_dialog(std::move(dialog)) {}
    ~CImageEffectSettingsPage() override
    {
        if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->DestroyWindow();
    }
    void SetEffect(CFormEffect*) override {}
    void SetEffect(CImageEffect* effect) override { m_dialog->SetEffect(effect); }
    const void* GetEffect() const override { return m_dialog->GetEffect(); }
    std::int32_t GetEffectType() const override { return m_dialog->GetEffectType(); }
    CDialog* GetWindow() const override { return m_dialog.get(); }

private:
    std::unique_ptr<CImageEffectDlg> m_dialog;
};
