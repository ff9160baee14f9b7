/*
 * Swaps the global camera and view transform for scene-space ones and restores them on
 * destruction.
 */
#include "geometry/SceneSpaceCamera.h"

#include "geometry/ViewTransform.h"

CSceneSpaceCamera::CSceneSpaceCamera(int canvasWidth, int canvasHeight)
{
    if (canvasWidth <= 0 || canvasHeight <= 0) return;
    m_set = true;
    // Both saves must come before the calls below, which overwrite the shared state.
    m_camera = *GetGLCamera();
    m_identity = GetViewTransform().GetIdentity();
    GetViewTransform().SetIdentity(1);
    GetGLCamera()->SetUpPass(canvasWidth, canvasHeight, RECT{0, 0, canvasWidth, canvasHeight});
}

CSceneSpaceCamera::~CSceneSpaceCamera()
{
    if (!m_set) return;
    *GetGLCamera() = m_camera;
    GetViewTransform().SetIdentity(m_identity);
}
