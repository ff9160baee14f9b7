/*
 * Turns a flat card about a movable centre. Dialog, drag and stepping all change the same angles,
 * which the next mesh built takes up together with the centre.
 */
#include "fx3d/Rotate3DForm.h"

#include "formfx/FormEffectRegistrar.h"
#include "fx3d/Rotate3DMesh.h"
#include "geometry/OverlayDraw.h"
#include "platform/Archive.h"

namespace {
const CFormEffectRegistrar<CRotate3DForm> g_registrar(2, &CRotate3DParams::CreateDefault);

float& AxisAngle(CVector3f& v, int axis)
{
    // Returns a reference so that Step can change the angle in place; values other than 1 and 2
    // mean x.
    return axis == 1 ? v.y : axis == 2 ? v.z : v.x;
}
} // namespace

std::unique_ptr<CMesh> CRotate3DForm::CreateMesh()
{
    m_mesh.reset();
    auto mesh = std::make_unique<CRotate3DMesh>();
    mesh->SetUpFrom(*this);
    mesh->SetCentreRotation(CFPoint(centre.x * 0.01f, centre.y * 0.01f), m_params.rotation);
    // An empty rectangle still yields a mesh, just without faces; null is kept for a failed build.
    if (m_rect.right <= m_rect.left || m_rect.bottom <= m_rect.top) return mesh; // nothing to show
    if (!mesh->Build()) return nullptr;
    mesh->PlaceAndTurn();
    return mesh;
}

void CRotate3DForm::Step()
{
    m_dirty = 1;
    float& angle = AxisAngle(m_params.rotation, stepAxis);
    angle += 1.0f;
    // 360 itself is kept and the step after it gives 0. An angle of 700 also drops to 0.
    if (angle > 360.0f) angle = 0.0f;
}

void CRotate3DForm::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << centre.x << centre.y;
    else
        ar >> centre.x >> centre.y;
    m_params.Serialize(ar);
}

int CRotate3DForm::TrackPreview(UINT, CWnd* canvas, int x, int y)
{
    return TrackTurn(m_params.rotation, canvas, x, y);
}

CFPoint CRotate3DForm::OverlayPoint()
{
    // The mark is computed from the mesh, so the mesh is rebuilt before it is asked.
    RebuildMesh();
    auto* mesh = dynamic_cast<CRotate3DMesh*>(m_mesh.get());
    if (!mesh) return CFPoint(0.0f, 0.0f);
    return mesh->PlacedViewPoint(mesh->CentrePoint());
}

void CRotate3DForm::DrawEditOverlay()
{
    GLDrawCircle(OverlayPoint(), 8, 0xFFFFFFFFu, 1);
}
