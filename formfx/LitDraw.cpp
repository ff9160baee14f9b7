/*
 * Draws a mesh in perspective under coloured lights, with a small table of GL states for each
 * variant saying what goes on before and off after. The lights are set first, then the mesh is
 * made, the texture bound and the mesh drawn. Without lighting or a light array the setup is
 * skipped, but the closing steps still run.
 */
#include "formfx/LitDraw.h"

#include "formfx/FormEffect.h"
#include "formfx/Light.h"
#include "geometry/ArgbImage.h"
#include "geometry/GLCamera.h"
#include "geometry/Mesh.h"
#include "geometry/Vector3f.h"

#include <GL/gl.h>

namespace {
// The counts say how many entries of each array are used; the slots behind them are zero and must
// not be passed to GL.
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
}  // namespace

void DrawLitEffect(const CFormEffect& effect, int alpha, LitVariant variant, int lighting, const CLight* lights,
                   const std::function<CMesh*()>& makeMesh)
{
    // Without a source image the sizes stay 1, so the light's x and y are used unscaled.
    float textureWidth = 1.0f, textureHeight = 1.0f;
    if (const CArgbImage* image = effect.GetSourceImage()) {
        textureWidth = static_cast<float>(image->Width());
        textureHeight = static_cast<float>(image->Height());
    }
    const CGLCamera* camera = GetGLCamera();
    camera->SetPerspective();
    const LitStates& states = StatesOf(variant);
    if (lighting && lights) {
        for (int i = 0; i < states.enabledCount; ++i) glEnable(states.enabled[i]);
        if (states.cullCounterClockwise) glFrontFace(GL_CCW);
        glShadeModel(GL_SMOOTH);
        for (int i = 0; i < 3; ++i) {
            const GLenum light = static_cast<GLenum>(GL_LIGHT0 + i);
            const CLight& l = lights[i];
            if (!l.enabled) {
                // GL keeps a light's state between draws, so one left on by an earlier draw has to
                // be switched off here.
                glDisable(light);
                continue;
            }
            glEnable(light);
            const float k = states.diffuse;
            const GLfloat ambient[4] = {0.1f * l.red, 0.1f * l.green, 0.1f * l.blue, 1.0f};
            const GLfloat diffuse[4] = {k * l.red, k * l.green, k * l.blue, 1.0f};
            const GLfloat specular[4] = {l.red, l.green, l.blue, 1.0f};
            CVector3f d(l.position.x * textureWidth, l.position.y * textureHeight, l.position.z);
            d.Normalize();
            // A fourth component of 0 makes the light directional. GL transforms this vector by
            // the modelview matrix current at the call, so the camera has to be set before it.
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
    CMesh* mesh = makeMesh();
    effect.BindTexture();
    // Only the low eight bits of the opacity count and they become the top byte: 128 gives
    // 0x80FFFFFF.
    const DWORD colour = 0x00FFFFFFu | (static_cast<DWORD>(alpha & 0xFF) << 24);
    if (mesh) mesh->Draw(&colour);
    camera->SetOrtho();
    for (int i = 0; i < states.disabledCount; ++i) glDisable(states.disabled[i]);
}
