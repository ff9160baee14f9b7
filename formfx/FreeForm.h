#pragma once

// "Free form" (id 0): the user sculpts the object's picture by hand. The effect's value is a
// lattice laid over the texture rectangle every grid size pixels and drawn as a Bezier patch
// mesh; on the canvas the deform tool of the panel moves the lattice points inside a circle
// around the cursor while the button is held. The tool's size and strength belong to the deform
// tool shared by every Free form effect (DeformBrush), not to the effect's value or record.

#include "formfx/LatticeDeform.h"
#include "formfx/MeshFormEffect.h"

// Files of build 67 on carry three floats after Free form's lattice, where those builds wrote the
// tool size, inner radius and strength. The place stays, so that the files read both ways, but
// what stands there is a fixed value that neither follows the tool nor sets it.
constexpr int kFreeFormToolBuild = 67;

class CFreeForm : public CMeshFormEffect {
public:
    CFreeForm();

    int32_t GetType() const override { return 0; }
    // The Deform Tool panel (template 387), installed from above this folder.
    std::unique_ptr<CEffectSettingsDlg> CreateSettingsDialog(CWnd* parent) override;
    std::string GetName() const override { return "Free form"; }
    // Carries the lattice onto the new rectangle; a first rectangle (or one carried from no
    // area) gets a rest lattice every grid size pixels.
    void SetRect(const RECT& rect) override;
    // The edit stroke: returns 1 after a deformation, 0 after a tool-size drag.
    int TrackPreview(UINT flags, CWnd* canvas, int x, int y) override;
    // The tool circle follows the pointer (not while Shift is held, which sizes the tool).
    int OnMouseMove(CWnd* canvas, const POINT& point) override;
    // The tool circle stands for the pointer: the cursor is blank.
    int OnSetCursor(CWnd* canvas, const POINT& point) override;
    // The canvas was drawn anew over the circle.
    void DrawEditOverlay() override;
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_params; }
    // A fine patch mesh below grid size 5, the plain one from there on; null when it fails.
    std::unique_ptr<CMesh> CreateMesh() override;
    void OnGridChanged() override { m_dirty = 1; }

    // The shared deform tool's size and strength (DeformBrush), which this effect's strokes use.
    void SetToolSize(float size);
    float GetToolSize() const;
    void SetStrength(float strength);
    float GetStrength() const;
    float GetInnerRadius() const;
    // The tool size and the inner radius of 2/15 of it.
    void SetToolRadius(float size);
    float GetScreenToolRadius() const;
    const CDeformBrush& GetBrush() const;

    // One tick of the current timer tool around c (local coordinates).
    void ApplyTimerTool(const CFPoint& c);
    // One mouse move of the current moving tool from the previous to the current position.
    void ApplyMoveTool(const CFPoint& from, const CFPoint& to, float& angle0, bool firstMove, float& carry);
    // Sizes the tool by a drag from the pressed point.
    void TrackToolSize(CWnd* canvas, int x, int y);

private:
    void Changed() const
    {
        if (m_changeCallback) m_changeCallback();
    }
};

// The direction of the stroke ending with from -> to, from the recent positions (which do not
// hold `to` yet): A the current direction, A0 the one before it (kept with a short history).
void EstimateStrokeAngle(const std::vector<CFPoint>& history, float& A, float& A0, const CFPoint& from, const CFPoint& to);

// The profile's grid size for new Free form effects, kept to the panel's 2..64.
float GetFreeFormGridSizeProfile();

// Tool circle on the canvas window: drawn in XOR over the picture, erased by drawing it again.
void ShowToolCircle(CWnd* canvas, int x, int y, int radius);
void MoveToolCircle(CWnd* canvas, int x, int y, int newRadius, int oldRadius);
void HideToolCircle();
void SetToolCirclePos(int x, int y);
// Forgets a circle the canvas drew over.
void ForgetToolCircle();
