#pragma once

// "Skew" (id 36): the picture sheared horizontally and vertically by the key-framed amounts,
// set on its page or by dragging on the canvas with the edit tool.

#include "formfx/FormEffectWithDialog.h"
#include "formfx/SkewParams.h"
#include "formfx/SliderField.h"
#include "formfx/SliderPageDlg.h"

class CSkewForm : public CFormEffectWithDialog<CFormEffect, CSliderPage<1352>>, public CSliderFieldSource {
public:
    CSkewForm() : CFormEffectWithDialog(36) {}

    std::string GetName() const override { return "Skew"; }
    int GetCategory() const override { return 1; }
    int HasStayOnly() const override { return 0; }
    // Adds the mouse's motion in the object's own pixels to the shear until the left button is
    // released, the right one pressed, the capture lost or WM_QUIT arrives (which stays queued).
    int TrackPreview(UINT flags, CWnd* canvas, int x, int y) override;
    void Draw(int alpha) override { DrawStandard2D(alpha, false); }
    void Serialize(CArchive& ar) override { m_params.Serialize(ar); }
    CEffectParams& GetParams() override { return m_params; }
    // The rectangle sheared about the object's own origin: x' = x + h y, then y' = y + v x'.
    std::unique_ptr<CMesh> CreateMesh() override;
    std::vector<CSliderField> GetSliderFields() override;

    CSkewParams& Params() { return m_params; }

private:
    CSkewParams m_params;
};
