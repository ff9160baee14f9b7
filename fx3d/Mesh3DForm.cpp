/*
 * Draws a rebuilt mesh in perspective, unlit or lit, and turns it by mouse drag. TrackTurn runs
 * its own message loop and returns only when the drag ends; meanwhile it changes the angles, marks
 * the effect dirty and leaves the redraw to the change callback.
 */
#include "fx3d/Mesh3DForm.h"

#include "formfx/Light.h"
#include "fx3d/Mesh3DRenderer.h"
#include "geometry/ArgbImage.h"
#include "geometry/GLCamera.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <GL/gl.h>

CMesh3DRenderer* CMesh3DForm::BuildMesh3D()
{
    RebuildMesh();
    return dynamic_cast<CMesh3DRenderer*>(m_mesh.get());
}

void CMesh3DForm::DrawPlainPerspective(int alpha)
{
    glLoadIdentity();
    const CGLCamera* camera = GetGLCamera();
    camera->SetPerspective();
    RebuildMesh();
    BindTexture();
    // Only the low byte of alpha counts: 128 gives 0x80FFFFFF, and 256 would wrap to 0.
    const DWORD colour = 0x00FFFFFFu | (static_cast<DWORD>(alpha & 0xFF) << 24);
    if (m_mesh) m_mesh->Draw(&colour);
    camera->SetOrtho();
}

void CMesh3DForm::DrawLit(int alpha, LitVariant variant, int lighting, const CLight* lights)
{
    DrawLitEffect(*this, alpha, variant, lighting, lights, [this] {
        RebuildMesh();
        return m_mesh.get();
    });
}

int CMesh3DForm::TrackTurn(CVector3f& rotation, CWnd* canvas, int x, int y)
{
    const HWND window = canvas ? canvas->GetSafeHwnd() : nullptr;
    ::SetCapture(window);
    POINT last = m_transform.MapPoint(POINT{x, y}, true);
    MSG msg;
    while (NextCaptureMessage(msg, window)) {
        if (msg.message == WM_MOUSEMOVE) {
            const POINT p = m_transform.MapPoint(POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)}, true);
            rotation.y += static_cast<float>(p.x - last.x);
            rotation.x += static_cast<float>(p.y - last.y);
            // Each move is measured from the previous one: 10 pixels right and 4 down add 10 to y
            // and 4 to x.
            last = p;
            m_dirty = 1;
            if (m_changeCallback) m_changeCallback();
            continue;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        ::DispatchMessage(&msg);
    }
    // Another window may hold the capture by now, and then it must keep it.
    if (::GetCapture() == window) ::ReleaseCapture();
    return 1;
}
