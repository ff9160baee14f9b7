#pragma once

// "Rotate 3D" (id 10): the object's picture as a flat card turned in space about a centre
// point, set from the dialog or by dragging on the canvas (one degree per object pixel: across
// turns about y, down about x).

#include "fx3d/Mesh3DForm.h"
#include "fx3d/Rotate3DDlg.h"
#include "fx3d/Rotate3DParams.h"
#include "formfx/FormEffectWithDialog.h"

class CRotate3DForm : public CFormEffectWithDialog<CMesh3DForm, CRotate3DDlg> {
public:
    CRotate3DForm() : CFormEffectWithDialog(10) {}

    std::string GetName() const override { return "Rotate 3D"; }
    int HasStayOnly() const override { return 0; }
    // The rotate drag: holds the capture until the left button is released, the right one
    // pressed, the capture lost or a quit arrives (which stays queued). Returns 1.
    int TrackPreview(UINT flags, CWnd* canvas, int x, int y) override;
    // A circle of radius 8 where the centre point lies on the canvas.
    void DrawEditOverlay() override;
    void Draw(int alpha) override { DrawPlainPerspective(alpha); }
    // One degree more about the step axis; past 360 it starts again at 0.
    void Step() override;
    // The centre (two floats), then the angles.
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_params; }
    std::unique_ptr<CMesh> CreateMesh() override;

    CRotate3DParams& Params() { return m_params; }
    // Percent of the object's width and height, from its lower left corner.
    CFPoint centre{50.0f, 50.0f};
    // 0 steps the x angle, 1 y, 2 z.
    int32_t stepAxis = 0;

    // The centre point where the overlay marks it, in view coordinates.
    CFPoint OverlayPoint();

private:
    CRotate3DParams m_params;
};
