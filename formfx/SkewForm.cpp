/*
 * Shears a rectangular picture by two key-framed amounts. CreateMesh applies the amounts as a
 * transform to a built rectangle, while TrackPreview changes them during a mouse drag in its own
 * message loop and marks the effect dirty at each move.
 */
#include "formfx/SkewForm.h"

#include "formfx/EffectMeshFrame.h"
#include "formfx/FormEffectRegistrar.h"
#include "geometry/AffineMatrix.h"
#include "paint/RectMesh.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

namespace {
const CFormEffectRegistrar<CSkewForm> g_registrar(1, &CSkewParams::CreateDefault);
}

std::unique_ptr<CMesh> CSkewForm::CreateMesh()
{
    m_mesh.reset();
    auto mesh = std::make_unique<CRectMesh>();
    // An empty frame returns the mesh without building it.
    if (CEffectMeshFrame::Of(m_rect, m_uMin, m_uMax, m_vMin, m_vMax).IsEmpty()) return mesh;
    mesh->SetRect(static_cast<float>(m_rect.left), static_cast<float>(m_rect.top), static_cast<float>(m_rect.right),
                  static_cast<float>(m_rect.bottom));
    mesh->SetRanges(m_uMin, m_uMax, m_vMin, m_vMax);
    mesh->Build();
    CAffineMatrix shear;
    // The key holds percent: 50 becomes a shear factor of 0.5. Transform follows Build, which
    // makes the vertices it moves.
    shear.SetShear(m_params.Key().skew * 0.01f);
    mesh->Transform(shear);
    return mesh;
}

int CSkewForm::TrackPreview(UINT, CWnd* canvas, int x, int y)
{
    const HWND window = canvas ? canvas->GetSafeHwnd() : nullptr;
    ::SetCapture(window);
    POINT previous = m_transform.MapPoint(POINT{x, y}, true);
    MSG msg;
    while (NextCaptureMessage(msg, window)) {
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        // Other messages, such as painting, are dispatched so that the program keeps responding
        // during the drag.
        if (msg.message != WM_MOUSEMOVE) {
            ::DispatchMessage(&msg);
            continue;
        }
        // The coordinates are signed: while the capture is held, the mouse can be left of or above
        // the window.
        const POINT current = m_transform.MapPoint(POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)}, true);
        CFPoint& skew = m_params.Key().skew;
        skew.x += static_cast<float>(current.x - previous.x);
        skew.y += static_cast<float>(current.y - previous.y);
        // Moved on at each step so that a movement counts once: x going 10, 14, 17 adds 4 and then
        // 3.
        previous = current;
        m_dirty = 1;
        if (m_changeCallback) m_changeCallback();
    }
    // The capture may already belong to another window, which must keep it.
    if (::GetCapture() == window) ::ReleaseCapture();
    return 1;
}

std::vector<CSliderField> CSkewForm::GetSliderFields()
{
    CFPoint& skew = m_params.Key().skew;
    return {CSliderField::Float(705, -1000, 1000, skew.x), CSliderField::Float(708, -1000, 1000, skew.y)};
}
