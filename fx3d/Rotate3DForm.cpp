#include "fx3d/Rotate3DForm.h"

#include "formfx/FormEffectRegistrar.h"
#include "fx3d/Rotate3DMesh.h"
#include "geometry/OverlayDraw.h"
#include "platform/Archive.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

namespace {
const CFormEffectRegistrar<CRotate3DForm> g_registrar(2, &CRotate3DParams::CreateDefault);

float& AxisAngle(CVector3f& v, int axis)
{
    return axis == 1 ? v.y : axis == 2 ? v.z : v.x;
}
} // namespace

std::unique_ptr<CMesh> CRotate3DForm::CreateMesh()
{
    m_mesh.reset();
    auto mesh = std::make_unique<CRotate3DMesh>();
    mesh->SetUpFrom(*this);
    mesh->SetCentreRotation(CFPoint(centre.x * 0.01f, centre.y * 0.01f), m_params.rotation);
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
    const HWND window = canvas ? canvas->GetSafeHwnd() : nullptr;
    ::SetCapture(window);
    POINT last = m_transform.MapPoint(POINT{x, y}, true);
    MSG msg;
    while (NextCaptureMessage(msg, window)) {
        if (msg.message == WM_MOUSEMOVE) {
            const POINT p = m_transform.MapPoint(POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)}, true);
            // Not wrapped: a long drag keeps counting turns.
            m_params.rotation.y += static_cast<float>(p.x - last.x);
            m_params.rotation.x += static_cast<float>(p.y - last.y);
            last = p;
            m_dirty = 1;
            if (m_changeCallback) m_changeCallback();
            continue;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        ::DispatchMessage(&msg);
    }
    if (::GetCapture() == window) ::ReleaseCapture();
    return 1;
}

CFPoint CRotate3DForm::OverlayPoint()
{
    RebuildMesh();
    auto* mesh = dynamic_cast<CRotate3DMesh*>(m_mesh.get());
    if (!mesh) return CFPoint(0.0f, 0.0f);
    return mesh->PlacedViewPoint(mesh->CentrePoint());
}

void CRotate3DForm::DrawEditOverlay()
{
    GLDrawCircle(OverlayPoint(), 8, 0xFFFFFFFFu, 1);
}
