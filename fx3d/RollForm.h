#pragma once

// The effects that wrap the picture around a curved surface, turned about x, y and z and drawn
// unlit in perspective, far side first: "Cylinder" (id 302) and "Sphere" (id 303).

#include "fx3d/Mesh3DForm.h"
#include "fx3d/RollDlg.h"
#include "fx3d/RollParams.h"
#include "formfx/FormEffectWithDialog.h"

class CMesh3DRenderer;

class CRollForm : public CFormEffectWithDialog<CMesh3DForm, CRollDlg> {
public:
    void Draw(int alpha) override { DrawPlainPerspective(alpha); }
    // Degree + 1, back to 0 once it has reached 100.
    void Step() override;
    // The key value's record.
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_params; }
    std::unique_ptr<CMesh> CreateMesh() override;

    CRollParams& Params() { return m_params; }
    // The upper end of the rotation sliders.
    virtual int GetMaxRotation() const = 0;

protected:
    CRollForm(int32_t type, const CRollPresets& presets) : CFormEffectWithDialog(type), m_params(type, presets) {}
    // A new mesh of the effect's surface for the fraction 0..1 and the rotation in degrees.
    virtual std::unique_ptr<CMesh3DRenderer> MakeSurface() const = 0;
    virtual int BuildSurface(CMesh3DRenderer& mesh, float fraction, const CVector3f& rotation) const = 0;

    CRollParams m_params;
};

class CCylinderForm : public CRollForm {
public:
    static const CRollPresets kPresets;
    CCylinderForm() : CRollForm(302, kPresets) {}
    std::string GetName() const override { return "Cylinder"; }
    int GetMaxRotation() const override { return 360; }
    static std::unique_ptr<CEffectParams> CreateDefault() { return std::make_unique<CRollParams>(302, kPresets); }

protected:
    std::unique_ptr<CMesh3DRenderer> MakeSurface() const override;
    int BuildSurface(CMesh3DRenderer& mesh, float fraction, const CVector3f& rotation) const override;
};

class CSphereForm : public CRollForm {
public:
    static const CRollPresets kPresets;
    CSphereForm() : CRollForm(303, kPresets) {}
    std::string GetName() const override { return "Sphere"; }
    int GetMaxRotation() const override { return 720; }
    // Back faces are never culled: the far side of the patch shows through its rim.
    void Draw(int alpha) override;
    static std::unique_ptr<CEffectParams> CreateDefault() { return std::make_unique<CRollParams>(303, kPresets); }

protected:
    std::unique_ptr<CMesh3DRenderer> MakeSurface() const override;
    int BuildSurface(CMesh3DRenderer& mesh, float fraction, const CVector3f& rotation) const override;
};
