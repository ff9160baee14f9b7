#pragma once

// "Spray Light" (id 22, "Special Effect"): the picture drawn flat while coloured rays stream out
// of its outline in one direction, brightest just off the outline and fading at their tips. The
// key holds the direction and the current length; the effect the maximum length and the colour.

#include "formfx/FormEffectWithDialog.h"
#include "fx3d/Mesh3DForm.h"
#include "fx3d/SprayLightDlg.h"
#include "fx3d/SprayLightParams.h"

class CSprayLightForm : public CFormEffectWithDialog<CMesh3DForm, CSprayLightDlg> {
public:
    static constexpr int32_t kTypeId = 22;
    static constexpr float kFadePoint = 0.01f;

    CSprayLightForm();

    std::string GetName() const override { return "Spray Light"; }
    int GetCategory() const override { return 3; }
    int HasStayOnly() const override { return 0; }
    // Each click on the object moves the preview to the next value: latitude, length,
    // longitude, latitude ...
    int TrackPreview(UINT flags, CWnd* canvas, int x, int y) override;
    // The card with the object's opacity, then the rays in the light's own alpha.
    void Draw(int alpha) override;
    // One more unit of the value the step axis names: longitude wraps above 360, latitude above
    // 90, length above 100.
    void Step() override;
    // Light colour, maximum length, then longitude, latitude, length (20 bytes).
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_params; }
    // The card, placed on the canvas.
    std::unique_ptr<CMesh> CreateMesh() override;

    CSprayLightParams& Params() { return m_params; }
    int GetStepAxis() const { return m_stepAxis; }

    float maxLength = 50.0f;
    uint32_t colour = 0x32FF0000u;
    // Not stored: every load starts from it again.
    float fadePoint = kFadePoint;

private:
    CSprayLightParams m_params;
    int32_t m_stepAxis = 0;
};
