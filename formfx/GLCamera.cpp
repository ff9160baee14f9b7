/*
 * Derives the near plane's size and a depth term from the lens, and keeps them with the view sizes
 * in one shared camera.
 */
#include "formfx/GLCamera.h"

#include <cmath>
#include <memory>

namespace {
std::unique_ptr<CGLCamera> g_camera;
}

void CGLCamera::SetProjection(const CGLLens& lens)
{
    m_fieldOfView = lens.fieldOfView;
    m_near = lens.nearPlane;
    m_far = lens.farPlane;
    m_aspect = lens.aspect;
    // Degrees times pi / 360 is half the angle in radians; 45 degrees at near 1 gives about 0.828.
    m_nearHeight = 2.0f * m_near * std::tan(m_fieldOfView * 3.14159265f / 360.0f);
    m_nearWidth = m_nearHeight * m_aspect;
    // Near 1 and far 10000 give about -2.0002; equal planes would divide by zero.
    m_depthFactor = 2.0f * m_near * m_far / (m_near - m_far);
}

void CGLCamera::SetViewSize(float width, float height)
{
    m_viewWidth = width;
    m_viewHeight = height;
}

void CGLCamera::SetViewport(const RECT& viewport, int windowHeight)
{
    m_viewport = viewport;
    m_windowHeight = windowHeight;
}

CGLCamera* GetGLCamera()
{
    if (!g_camera) g_camera = std::make_unique<CGLCamera>();
    return g_camera.get();
}

void DestroyGLCamera()
{
    g_camera.reset();
}
