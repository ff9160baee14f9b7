/*
 * Runs a scrolling, turned strip as an effect: it holds the settings in percent and builds a fresh
 * mesh from them through MakeMesh. The picture uses the key's scroll position, the edit overlay a
 * fixed one. Step moves the key along for the preview.
 */
#include "fx3d/ScrollRotateForm.h"

#include "formfx/FormEffectRegistrar.h"
#include "fx3d/Rotate3DMesh.h"
#include "geometry/GLCamera.h"
#include "geometry/OverlayDraw.h"
#include "platform/Archive.h"

#include <algorithm>

namespace {
const CFormEffectRegistrar<CScrollRotateForm> g_registrar(2, &CScrollRotateParams::CreateDefault);
}

CScrollRotateForm::CScrollRotateForm() : CFormEffectWithDialog(30)
{
    m_params.position = 50.0f;
}

// Percentages become the fractions the mesh expects, so 50 turns into 0.5. All settings go in
// before Build, and PlaceAndTurn comes after it because it works on the built vertices. Returns
// null when Build yields 0.
std::unique_ptr<CScrollRotateMesh> CScrollRotateForm::MakeMesh(float position) const
{
    auto mesh = std::make_unique<CScrollRotateMesh>();
    mesh->SetUpFrom(*this);
    mesh->SetCentreRotation(CFPoint(centre.x * 0.01f, centre.y * 0.01f), m_params.rotation);
    mesh->SetScroll(length * 0.01f, position * 0.01f, direction);
    if (!mesh->Build()) return nullptr;
    mesh->PlaceAndTurn();
    return mesh;
}

std::unique_ptr<CMesh> CScrollRotateForm::CreateMesh()
{
    m_mesh.reset();
    return MakeMesh(m_params.position);
}

int CScrollRotateForm::TrackPreview(UINT, CWnd* canvas, int x, int y)
{
    return TrackTurn(m_params.rotation, canvas, x, y);
}

void CScrollRotateForm::DrawEditOverlay()
{
    // A fixed position keeps the outline still while the key's position scrolls.
    std::unique_ptr<CScrollRotateMesh> mesh = MakeMesh(50.0f);
    if (!mesh) return;
    const CGLCamera* camera = GetGLCamera();
    camera->SetPerspective();
    mesh->DrawWire(0xFFFF0000u);
    camera->SetOrtho();
    GLDrawCircle(mesh->PlacedViewPoint(mesh->CentrePoint()), 8, 0xFFFFFFFFu, 1);
}

void CScrollRotateForm::Step()
{
    m_dirty = 1;
    // The test precedes the addition, so 99.5 goes to 100.5 and only the next step returns to 0.
    if (m_params.position >= 100.0f)
        m_params.position = 0.0f;
    else
        m_params.position += 1.0f;
}

void CScrollRotateForm::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << centre.x << centre.y << direction << length;
    } else {
        int32_t d = 0;
        ar >> centre.x >> centre.y >> d >> length;
        // An unknown direction from a damaged file scrolls the first way.
        direction = d >= 0 && d <= 3 ? d : 0;
    }
    m_params.Serialize(ar);
}
