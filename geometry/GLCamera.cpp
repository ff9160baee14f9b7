#include "geometry/GLCamera.h"

#include "geometry/RenderFlags.h"
#include "geometry/Vector3f.h"
#include "geometry/ViewTransform.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace {
// A plain pointer, never destroyed with the process's statics: the scene, a static too, deletes
// the camera as it goes, and in whichever order the two are destroyed it must find the camera
// there or gone, never a holder that was already torn down.
CGLCamera* g_camera = nullptr;
}

void CGLCamera::SetProjection(const CGLLens& lens)
{
    m_fieldOfView = lens.fieldOfView;
    m_near = lens.nearPlane;
    m_far = lens.farPlane;
    m_aspect = lens.aspect;
    m_nearHeight = 2.0f * m_near * std::tan(m_fieldOfView * 3.14159265f / 360.0f);
    m_nearWidth = m_nearHeight * m_aspect;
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

void CGLCamera::SetUpPass(int width, int height, const RECT& canvasRect)
{
    SetViewSize(static_cast<float>(width), static_cast<float>(height));
    const LONG rectHeight = canvasRect.bottom - canvasRect.top;
    CGLLens lens;
    lens.aspect = rectHeight != 0 ? static_cast<float>(canvasRect.right - canvasRect.left) / static_cast<float>(rectHeight) : 1.0f;
    SetProjection(lens);
    SetViewport(canvasRect, height);
}

CGLCamera* GetGLCamera()
{
    if (!g_camera) g_camera = new CGLCamera;
    return g_camera;
}

void DestroyGLCamera()
{
    delete g_camera;
    g_camera = nullptr;
}

namespace {
// The viewport's screen fraction of a coordinate; a viewport of no extent has none, and the
// point then stays on the eye axis instead of going to infinity.
float ScreenFraction(float v, LONG low, LONG high)
{
    const float extent = static_cast<float>(high - low);
    return extent != 0.0f ? 2.0f * (v - static_cast<float>(low)) / extent - 1.0f : 0.0f;
}

bool RenderingOffscreen()
{
    return GetRenderFlags()[1] != 0;
}
} // namespace

void CGLCamera::SetOrtho() const
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, m_viewWidth, m_viewHeight, 0.0, -10.0, 10000.0);
    int width = static_cast<int>(m_viewWidth);
    int height = static_cast<int>(m_viewHeight);
    if (RenderingOffscreen()) {
        const float scale = GetViewTransform().GetOutputScale();
        width = static_cast<int>(m_viewWidth * scale);
        height = static_cast<int>(m_viewHeight * scale);
    }
    glViewport(0, 0, width, height);
    glMatrixMode(GL_MODELVIEW);
}

void CGLCamera::SetPerspective() const
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const int rectWidth = m_viewport.right - m_viewport.left;
    const int rectHeight = m_viewport.bottom - m_viewport.top;
    int width = rectWidth;
    int height = rectHeight;
    if (RenderingOffscreen()) {
        const float scale = GetViewTransform().GetOutputScale();
        width = static_cast<int>(static_cast<float>(width) * scale);
        height = static_cast<int>(static_cast<float>(height) * scale);
        // Round a scaled viewport up so that it never falls short of the scaled canvas.
        if (std::fabs(scale - 1.0f) >= 0.0001f) {
            ++width;
            ++height;
        }
    }
    glViewport(m_viewport.left, m_windowHeight - m_viewport.bottom, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = rectHeight != 0 ? static_cast<double>(rectWidth) / rectHeight : 1.0;
    gluPerspective(m_fieldOfView, aspect, m_near, m_far);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void CGLCamera::Unproject(const CFPoint& viewPoint, CVector3f& io) const
{
    const float d = io.z;
    const float sx = ScreenFraction(viewPoint.x, m_viewport.left, m_viewport.right);
    const float sy = ScreenFraction(viewPoint.y, m_viewport.top, m_viewport.bottom);
    io.x = -(m_nearWidth * d * sx) / m_depthFactor / m_near;
    io.y = m_nearHeight * d * sy / m_depthFactor / m_near;
    io.z = -d;
}

void CGLCamera::Project(CFPoint& out, const CVector3f& eye) const
{
    const float h = -(m_depthFactor * m_near / eye.z);
    const float sx = -(h * eye.x / m_nearWidth);
    const float sy = h * eye.y / m_nearHeight;
    out.x = (sx + 1.0f) * static_cast<float>(m_viewport.right - m_viewport.left) * 0.5f + static_cast<float>(m_viewport.left);
    out.y = (sy + 1.0f) * static_cast<float>(m_viewport.bottom - m_viewport.top) * 0.5f + static_cast<float>(m_viewport.top);
}

float CGLCamera::ScreenToWorldLength(float length, float depth) const
{
    CVector3f left(0.0f, 0.0f, depth), right(0.0f, 0.0f, depth);
    Unproject(CFPoint(-length, 0.0f), left);
    Unproject(CFPoint(length, 0.0f), right);
    return (right.x - left.x) * 0.5f;
}
