#pragma once

// The form effects that draw a 3D mesh in perspective: the plain draw (the texture unlit, far
// faces first) and the lit draw with up to three directional lights on a white material.

#include "formfx/FormEffect.h"
#include "formfx/LitDraw.h"

class CLight;
class CVector3f;
class CMesh3DRenderer;

// One preview step of a percentage: one more while below 100, back to 0 once it has reached 100.
inline void StepPercent(float& value)
{
    value = value >= 100.0f ? 0.0f : value + 1.0f;
}

class CMesh3DForm : public CFormEffect {
public:
    int GetCategory() const override { return 2; }

    // The placed mesh of the current settings, built through CreateMesh (for tests and tools).
    CMesh3DRenderer* BuildMesh3D();

protected:
    CMesh3DForm() = default;

    // Perspective, the mesh rebuilt, the object texture drawn in white at the opacity, the
    // canvas projection back.
    void DrawPlainPerspective(int alpha);
    // As the plain draw, lit by the enabled lights when `lighting` is set (lights points to
    // three records); the variant's states are switched off again afterwards.
    void DrawLit(int alpha, LitVariant variant, int lighting, const CLight* lights);
    // The turn drag of the card effects: holds the canvas's capture and adds, for every mouse
    // move, the move in object pixels across to the y angle and down to the x angle (not
    // wrapped), calling the change callback; ends on the left button's release, a right press,
    // a lost capture or a quit (which stays queued). Returns 1.
    int TrackTurn(CVector3f& rotation, CWnd* canvas, int x, int y);
};
