#pragma once

// The eye and light dialog: three lights, and in the full form the eye, placed by dragging in a
// light control (x, y) and on slider bars (z), each light switched and coloured. Two forms:
// "Modify  Eye & Light " (template 232) with the eye, and "Light Modify " (template 1436) with the
// lights only. While it runs it posts WM_LIGHTS_CHANGED to its target after every change, and
// instead of its parent it disables the frame bar, the tool palette, the attribute panel and the
// canvas, so that nothing else changes underneath.

#include "formfx/EyeLightDialog.h"
#include "platform/Dialog.h"

#include <cstdint>

class CEyeLightDlg : public CDialog, public CEyeLightDialog {
public:
    static constexpr UINT kFullTemplateId = 232;
    static constexpr UINT kLightsOnlyTemplateId = 1436;
    enum : UINT {
        kLightCtrl = 610,
        kEyeZ = 272,
        kLight1Z = 276,
        kLight2Z = 279,
        kLight3Z = 282,
        kLight1On = 1014,
        kLight2On = 1015,
        kLight3On = 1016,
        kLight1Colour = 402,
        kLight2Colour = 404,
        kLight3Colour = 406,
    };

    // The full form: default lights, the eye at the origin.
    explicit CEyeLightDlg(CWnd* parent = nullptr);
    // The lights-only form holding a copy of the lights; the eye is neither shown nor read.
    explicit CEyeLightDlg(const CLight lights[3]);

    // Clearing the target while the dialog runs ends it with -1: nobody would take its changes.
    void SetTarget(CWnd* target) override;
    CWnd* GetTarget() const override { return m_owner; }
    // Copies the lights and the eye; the bars show their z truncated to whole numbers.
    void SetLights(const CLight lights[3], const CVector3f& eye) override;
    // x and y from the light control while the dialog is open (else as last read), z from the
    // bars; the lights-only form does not touch the eye.
    void GetLights(CLight lights[3], CVector3f& eye) override;
    void SetEyeUnused(bool unused) override { m_eyeUnused = unused ? 1 : 0; }
    // -1 at once without a target.
    INT_PTR DoModal() override;

    bool IsLightsOnly() const { return m_lightsOnly != 0; }

    std::int32_t m_eyeZ = 0;
    std::int32_t m_lightZ[3] = {0, 0, 0};
    std::int32_t m_lightsOnly = 0;
    std::int32_t m_eyeUnused = 0;
    CLight m_lights[3];
    CVector3f m_eye{0.0f, 0.0f, 0.0f};
    CWnd* m_owner = nullptr;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // Controls into the members, the light control's places into the working lights.
    void ReadControls();
    // The light control shows the working lights and the eye again.
    void ShowLights();
    void PostChange();
};

// The program's one full-form dialog, made on first use and destroyed at exit; the lighting
// pages, the decoration pages and Color Emboss run it.
CEyeLightDlg& TheEyeLightDlg();

// Installs the dialog for the effects' pages (MakeEyeLightDialog) and the process-wide one for
// the attribute pages (GetEyeLightDialog).
void InstallEyeLightDialogs();
