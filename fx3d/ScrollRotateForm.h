#pragma once

// "Scroll With Rotate 3D" (id 30): the picture slides through a window at the start of the
// scroll axis like a ticker while the strip is turned in space about a centre point; dragging on
// the canvas turns it as "Rotate 3D" does.

#include "formfx/FormEffectWithDialog.h"
#include "fx3d/Mesh3DForm.h"
#include "fx3d/ScrollRotateDlg.h"
#include "fx3d/ScrollRotateParams.h"

class CScrollRotateMesh;

class CScrollRotateForm : public CFormEffectWithDialog<CMesh3DForm, CScrollRotateDlg> {
public:
    CScrollRotateForm();

    std::string GetName() const override { return "Scroll With Rotate 3D"; }
    int TrackPreview(UINT flags, CWnd* canvas, int x, int y) override;
    // The window's outline at position 50 % in red and the centre mark.
    void DrawEditOverlay() override;
    void Draw(int alpha) override { DrawPlainPerspective(alpha); }
    // From 100 or more back to 0, else one more.
    void Step() override;
    // Centre, direction, length, then the key value (angles and position): 32 bytes.
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_params; }
    std::unique_ptr<CMesh> CreateMesh() override;

    CScrollRotateParams& Params() { return m_params; }
    CFPoint centre{50.0f, 50.0f};  // percent
    float length = 50.0f;          // percent of the scroll axis
    int32_t direction = 0;         // CScrollRotateMesh::Direction

    // The mesh at a position of the caller's, for the overlay (percent).
    std::unique_ptr<CScrollRotateMesh> MakeMesh(float position) const;

private:
    CScrollRotateParams m_params;
};
