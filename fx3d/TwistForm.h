#pragma once

// "Twist" (id 200): the picture twisted about its horizontal middle line like a ribbon; the
// right edge stays, the left edge turns by the Degree's share of the maximum angle. It keys with
// the Gray key value.

#include "formfx/FormEffectWithDialog.h"
#include "formfx/ScalarEffectParams.h"
#include "fx3d/Mesh3DForm.h"
#include "fx3d/Mesh3DRenderer.h"
#include "fx3d/TwistDlg.h"

class CTwistMesh : public CMesh3DRenderer {
public:
    static constexpr int kMaxGrid = 50;
    int Build() override { return 1; }
    // An N x N grid, N from the world size (4 to 50), turned by fraction x the maximum angle.
    int BuildTwist(float fraction);
    // The grid size for a world size.
    static int GridSize(float worldWidth, float worldHeight);

    float maxAngle = 360.0f;
};

class CTwistForm : public CFormEffectWithDialog<CMesh3DForm, CTwistDlg> {
public:
    CTwistForm();

    std::string GetName() const override { return "Twist"; }
    int HasStayOnly() const override { return 0; }
    void Draw(int alpha) override { DrawPlainPerspective(alpha); }
    // From 100 or more back to 0, else one more.
    void Step() override;
    // The maximum angle, then the key value (type id and Degree).
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return *m_params; }
    std::unique_ptr<CMesh> CreateMesh() override;

    float& Degree() { return m_params->Value(); }
    float maxAngle = 360.0f;

private:
    std::unique_ptr<CScalarEffectParams> m_params;
};
