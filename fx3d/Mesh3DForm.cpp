#include "fx3d/Mesh3DForm.h"

#include "formfx/Light.h"
#include "fx3d/Mesh3DRenderer.h"
#include "geometry/ArgbImage.h"
#include "geometry/GLCamera.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <GL/gl.h>

namespace {
struct LitStates {
    GLenum enabled[4];
    int enabledCount;
    float diffuse;
    int localViewer;
    GLenum disabled[4];
    int disabledCount;
    bool cullCounterClockwise;
};

const LitStates& StatesOf(LitVariant variant)
{
    static const LitStates flag{{GL_LIGHTING, GL_NORMALIZE, GL_CULL_FACE}, 3, 0.8f, 0,
                                {GL_LIGHT0, GL_LIGHTING, GL_CULL_FACE}, 3, true};
    static const LitStates pageCurl{{GL_NORMALIZE, GL_LIGHTING}, 2, 1.0f, 1,
                                    {GL_LIGHT0, GL_LIGHT1, GL_LIGHTING, GL_NORMALIZE}, 4, false};
    static const LitStates circleWave{{GL_NORMALIZE, GL_LIGHTING}, 2, 1.0f, 1,
                                      {GL_LIGHT0, GL_LIGHTING, GL_NORMALIZE}, 3, false};
    switch (variant) {
    case LitVariant::flag: return flag;
    case LitVariant::pageCurl: return pageCurl;
    case LitVariant::circleWave: break;
    }
    return circleWave;
}
} // namespace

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
    const DWORD colour = 0x00FFFFFFu | (static_cast<DWORD>(alpha & 0xFF) << 24);
    if (m_mesh) m_mesh->Draw(&colour);
    camera->SetOrtho();
}

void CMesh3DForm::DrawLit(int alpha, LitVariant variant, int lighting, const CLight* lights)
{
    const CGLCamera* camera = GetGLCamera();
    camera->SetPerspective();
    const LitStates& states = StatesOf(variant);
    if (lighting && lights) {
        for (int i = 0; i < states.enabledCount; ++i) glEnable(states.enabled[i]);
        if (states.cullCounterClockwise) glFrontFace(GL_CCW);
        glShadeModel(GL_SMOOTH);
        float w = 1.0f, h = 1.0f;
        if (m_sourceImage) {
            w = static_cast<float>(m_sourceImage->Width());
            h = static_cast<float>(m_sourceImage->Height());
        }
        for (int i = 0; i < 3; ++i) {
            const GLenum light = static_cast<GLenum>(GL_LIGHT0 + i);
            const CLight& l = lights[i];
            if (!l.enabled) {
                glDisable(light);
                continue;
            }
            glEnable(light);
            const float k = states.diffuse;
            const GLfloat ambient[4] = {0.1f * l.red, 0.1f * l.green, 0.1f * l.blue, 1.0f};
            const GLfloat diffuse[4] = {k * l.red, k * l.green, k * l.blue, 1.0f};
            const GLfloat specular[4] = {l.red, l.green, l.blue, 1.0f};
            CVector3f d(l.position.x * w, l.position.y * h, l.position.z);
            d.Normalize();
            const GLfloat position[4] = {d.x, d.y, d.z, 0.0f};
            glLightfv(light, GL_AMBIENT, ambient);
            glLightfv(light, GL_DIFFUSE, diffuse);
            glLightfv(light, GL_SPECULAR, specular);
            glLightfv(light, GL_POSITION, position);
        }
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, states.localViewer);
        const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 50.0f);
    }
    RebuildMesh();
    BindTexture();
    const DWORD colour = 0x00FFFFFFu | (static_cast<DWORD>(alpha & 0xFF) << 24);
    if (m_mesh) m_mesh->Draw(&colour);
    camera->SetOrtho();
    for (int i = 0; i < states.disabledCount; ++i) glDisable(states.disabled[i]);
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
