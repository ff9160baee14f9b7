/*
 * Builds the curved meshes of two effects that differ in surface, presets and rotation limit. The
 * shared base creates the mesh and runs the sequence, while each subclass supplies the surface
 * object and the call that fills it.
 */
#include "fx3d/RollForm.h"

#include "formfx/FormEffectRegistrar.h"
#include "fx3d/RollMeshes.h"
#include "platform/Archive.h"

#include <GL/gl.h>

const CRollPresets CCylinderForm::kPresets{50.0f, {45.0f, 360.0f, 0.0f}, 30.0f, {45.0f, 0.0f, 0.0f}};
const CRollPresets CSphereForm::kPresets{30.0f, {0.0f, 360.0f, 0.0f}, 30.0f, {0.0f, 0.0f, 0.0f}};

namespace {
// The registrars stay below the presets: statics in one file are initialised from top to bottom,
// and the default factories read the presets.
const CFormEffectRegistrar<CCylinderForm> g_cylinder(2, &CCylinderForm::CreateDefault);
const CFormEffectRegistrar<CSphereForm> g_sphere(2, &CSphereForm::CreateDefault);
} // namespace

void CRollForm::Step()
{
    m_dirty = 1;
    StepPercent(m_params.degree);
}

void CRollForm::Serialize(CArchive& ar)
{
    m_params.Serialize(ar);
}

std::unique_ptr<CMesh> CRollForm::CreateMesh()
{
    m_mesh.reset();
    std::unique_ptr<CMesh3DRenderer> mesh = MakeSurface();
    mesh->SetUpFrom(*this);
    // The builder reads the sizes and eye depth, so the set-up comes first, and placing needs the
    // finished vertices. Degree 50 becomes 0.5.
    if (!BuildSurface(*mesh, m_params.degree * 0.01f, m_params.rotation)) return nullptr;
    mesh->Place();
    return mesh;
}

std::unique_ptr<CMesh3DRenderer> CCylinderForm::MakeSurface() const
{
    return std::make_unique<CCylinderMesh>();
}

int CCylinderForm::BuildSurface(CMesh3DRenderer& mesh, float fraction, const CVector3f& rotation) const
{
    // The cast holds because MakeSurface of this same class made the mesh; change the two
    // overrides together.
    return static_cast<CCylinderMesh&>(mesh).BuildCylinder(fraction, rotation);
}

std::unique_ptr<CMesh3DRenderer> CSphereForm::MakeSurface() const
{
    return std::make_unique<CSphereMesh>();
}

int CSphereForm::BuildSurface(CMesh3DRenderer& mesh, float fraction, const CVector3f& rotation) const
{
    return static_cast<CSphereMesh&>(mesh).BuildSphere(fraction, rotation);
}

void CSphereForm::Draw(int alpha)
{
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    DrawPlainPerspective(alpha);
}
