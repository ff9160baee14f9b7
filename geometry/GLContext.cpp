/*
 * Owns a GL drawing surface and the context that draws on it. Create picks a pixel format, then
 * makes the surface and the context; ResizeSurface later swaps the surface under the same context,
 * reusing the stored format. Failures in Create are shown in a message box and returned as FALSE.
 */
#include "geometry/GLContext.h"

#include "platform/MessageBox.h"

#include <GL/gl.h>

int SetupPixelFormat(DWORD flags)
{
    const int format = GLChoosePixelFormat(flags);
    if (format == 0) {
        AfxMessageBox("ChoosePixelFormat failed", MB_OK);
        return -1;
    }
    if (!GLSetPixelFormat(format)) {
        AfxMessageBox("SelectPixelFormat failed", MB_OK);
        return -1;
    }
    return format;
}

CGLContext::~CGLContext()
{
    Delete();
}

BOOL CGLContext::Create(int width, int height, DWORD flags, const CGLContext* share)
{
    // The old pair goes first, so a failed Create leaves no earlier context to fall back on.
    Delete();
    const int chosen = SetupPixelFormat(flags);
    if (chosen < 0) return FALSE;
    format = chosen;
    surface = GLCreateSurface(format, width < 1 ? 1 : width, height < 1 ? 1 : height);
    context = surface ? GLCreateContext(format, share ? share->context : nullptr) : nullptr;
    if (!context) {
        GLDestroySurface(surface);
        surface = nullptr;
        AfxMessageBox("wglCreateContext failed", MB_OK);
        return FALSE;
    }
    return TRUE;
}

BOOL CGLContext::MakeCurrent()
{
    if (!GLMakeCurrent(surface, context)) return FALSE;
    // These settings belong to the context, so they outlast a surface swap and ResizeSurface need
    // not repeat them.
    glPolygonMode(GL_FRONT, GL_FILL);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_LIGHTING);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    return TRUE;
}

void CGLContext::Delete()
{
    if (!surface || !context) return;
    if (!GLDeleteContext(context)) AfxMessageBox("wglDeleteContext failed", MB_OK);
    context = nullptr;
    GLDestroySurface(surface);
    surface = nullptr;
}

BOOL CGLContext::ResizeSurface(int width, int height)
{
    if (!context) return FALSE;
    HGLSURFACE replacement = GLCreateSurface(format, width, height);
    // The old surface is still in place here, so a failed resize changes nothing.
    if (!replacement) return FALSE;
    const bool wasCurrent = IsCurrent();
    HGLSURFACE old = surface;
    surface = replacement;
    // The context is bound to the new surface before the old one is destroyed, so it does not stay
    // current on a dead surface.
    if (wasCurrent) GLMakeCurrent(surface, context);
    GLDestroySurface(old);
    return TRUE;
}
