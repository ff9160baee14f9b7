/*
 * Opens one process-wide EGL display on first use and hands out off-screen surfaces and desktop
 * OpenGL contexts as small heap records. A caller picks a format index, creates a surface and a
 * context from it, makes the pair current on its thread, and later destroys both. Each of these
 * steps goes through the shared display state, which is filled once and only read afterwards. What
 * is current is remembered per thread beside EGL's own binding, so a surface or context can be
 * released before it is destroyed. Extension entry points are looked up through the same display.
 */
#include "platform/GLPlatform.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <mutex>
#include <vector>

// The size is kept here so that the width and height queries need no call to EGL.
struct GLSurfaceRec {
    EGLSurface surface = EGL_NO_SURFACE;
    int width = 0;
    int height = 0;
};

struct GLContextRec {
    EGLContext context = EGL_NO_CONTEXT;
    EGLConfig config = nullptr;
};

namespace {

// Filled once by Display(). The list has entries only if the display opened, because every early
// exit during setup comes before the first entry is stored.
struct DisplayState {
    EGLDisplay display = EGL_NO_DISPLAY;
    std::vector<EGLConfig> configs; // the acceptable ones, best first
    int maxSide = 0;
};

// The setup runs under call_once, so threads that arrive together wait for one result. A failed
// setup is not tried again: the list then stays empty, and format 0 and null handles follow from
// that.
DisplayState& Display()
{
    static DisplayState state;
    static std::once_flag once;
    std::call_once(once, [] {
        // Always the surfaceless platform: the canvas presents by read-back, so no window
        // system is involved even when one exists.
        EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY) return;
        EGLint major = 0, minor = 0;
        if (!eglInitialize(d, &major, &minor)) return;
        if (!eglBindAPI(EGL_OPENGL_API)) return;
        // EGL treats the colour sizes as minimums. Zero for depth and stencil accepts
        // configurations without them.
        const EGLint attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_DEPTH_SIZE, 0, EGL_STENCIL_SIZE, 0, EGL_NONE};
        EGLint count = 0;
        // The first call only counts the matches, and the second fills an array of that size.
        if (!eglChooseConfig(d, attribs, nullptr, 0, &count) || count <= 0) return;
        std::vector<EGLConfig> all(static_cast<size_t>(count));
        if (!eglChooseConfig(d, attribs, all.data(), count, &count)) return;
        all.resize(static_cast<size_t>(count));
        for (EGLConfig c : all) {
            EGLint r = 0, g = 0, b = 0, a = 0;
            eglGetConfigAttrib(d, c, EGL_RED_SIZE, &r);
            eglGetConfigAttrib(d, c, EGL_GREEN_SIZE, &g);
            eglGetConfigAttrib(d, c, EGL_BLUE_SIZE, &b);
            eglGetConfigAttrib(d, c, EGL_ALPHA_SIZE, &a);
            // Keeps exact matches only. A configuration with 16 bits per channel also satisfies a
            // minimum of 8, but is dropped here.
            if (r == 8 && g == 8 && b == 8 && a == 8) state.configs.push_back(c);
        }
        if (state.configs.empty()) return;
        EGLint w = 0, h = 0;
        eglGetConfigAttrib(d, state.configs[0], EGL_MAX_PBUFFER_WIDTH, &w);
        eglGetConfigAttrib(d, state.configs[0], EGL_MAX_PBUFFER_HEIGHT, &h);
        // One limit has to hold for both directions, so limits of 16384 by 8192 give 8192.
        state.maxSide = std::min(w, h);
        // Stored last, so a display that is set also means a usable configuration was found.
        state.display = d;
    });
    return state;
}

// Turns the 1-based format into a list entry: 1 gives configs[0], while 0 or a number past the end
// gives null.
EGLConfig ConfigOf(int format)
{
    DisplayState& s = Display();
    if (format < 1 || format > static_cast<int>(s.configs.size())) return nullptr;
    return s.configs[static_cast<size_t>(format - 1)];
}

// Written only by GLMakeCurrent, and only after EGL has accepted the change or the release was
// requested. Each thread sees its own pair, starting with null.
thread_local HGLSURFACE t_currentSurface = nullptr;
thread_local HGLRC t_currentContext = nullptr;

} // namespace

int GLChoosePixelFormat(DWORD /*flags*/)
{
    // Every request (window, popup, worker) gets the same RGBA8 format: double buffering, copy
    // swaps and the like have no meaning for an off-screen surface.
    return Display().configs.empty() ? 0 : 1;
}

BOOL GLSetPixelFormat(int format)
{
    return ConfigOf(format) != nullptr ? TRUE : FALSE;
}

// The caller owns the returned record and gives it back through GLDestroySurface. A zero or
// negative side is refused before EGL is asked.
HGLSURFACE GLCreateSurface(int format, int width, int height)
{
    EGLConfig config = ConfigOf(format);
    if (!config || width <= 0 || height <= 0) return nullptr;
    const EGLint attribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(Display().display, config, attribs);
    if (surface == EGL_NO_SURFACE) return nullptr;
    auto* rec = new GLSurfaceRec;
    rec->surface = surface;
    rec->width = width;
    rec->height = height;
    return rec;
}

void GLDestroySurface(HGLSURFACE surface)
{
    if (!surface) return;
    // Releases the surface and its context from this thread first, so that t_currentSurface does
    // not keep pointing at the deleted record.
    if (t_currentSurface == surface) GLMakeCurrent(nullptr, nullptr);
    eglDestroySurface(Display().display, surface->surface);
    delete surface;
}

int GLSurfaceWidth(HGLSURFACE surface) { return surface ? surface->width : 0; }
int GLSurfaceHeight(HGLSURFACE surface) { return surface ? surface->height : 0; }

// Is 0 when no display or configuration could be set up.
int GLMaxSurfaceSide() { return Display().maxSide; }

HGLRC GLCreateContext(int format, HGLRC share)
{
    EGLConfig config = ConfigOf(format);
    if (!config) return nullptr;
    const EGLint attribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                              EGL_NONE};
    // The client API is chosen per thread, and a thread starts with OpenGL ES.
    eglBindAPI(EGL_OPENGL_API);
    // A null share creates a context with its own separate objects.
    EGLContext ctx = eglCreateContext(Display().display, config, share ? share->context : EGL_NO_CONTEXT, attribs);
    if (ctx == EGL_NO_CONTEXT) return nullptr;
    auto* rec = new GLContextRec;
    rec->context = ctx;
    rec->config = config;
    return rec;
}

BOOL GLDeleteContext(HGLRC context)
{
    if (!context) return FALSE;
    // EGL puts off destroying a context that is still current, so it is released from this thread
    // first. That also clears the remembered pointer before the record is deleted.
    if (t_currentContext == context) GLMakeCurrent(nullptr, nullptr);
    const bool ok = eglDestroyContext(Display().display, context->context) == EGL_TRUE;
    delete context;
    return ok ? TRUE : FALSE;
}

// Accepts two handles or two nulls. With only one of them null it returns FALSE and leaves the
// current pair as it was.
BOOL GLMakeCurrent(HGLSURFACE surface, HGLRC context)
{
    DisplayState& s = Display();
    if (s.display == EGL_NO_DISPLAY) return FALSE;
    eglBindAPI(EGL_OPENGL_API);
    if (!surface || !context) {
        if (!surface && !context) {
            eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            t_currentSurface = nullptr;
            t_currentContext = nullptr;
            return TRUE;
        }
        return FALSE;
    }
    // The same surface serves for drawing and reading. On failure the remembered pair stays
    // unchanged.
    if (!eglMakeCurrent(s.display, surface->surface, surface->surface, context->context)) return FALSE;
    t_currentSurface = surface;
    t_currentContext = context;
    return TRUE;
}

HGLRC GLGetCurrentContext() { return t_currentContext; }
HGLSURFACE GLGetCurrentSurface() { return t_currentSurface; }

void* GLGetProcAddress(const char* name)
{
    // Called for its side effect: the display is set up before an entry point is looked up.
    Display();
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

void GLActiveTextureARB(unsigned texture)
{
    using Fn = void (*)(unsigned);
    // Looked up once for the whole process. A null result is kept too, so later calls quietly do
    // nothing.
    static Fn fn = reinterpret_cast<Fn>(GLGetProcAddress("glActiveTextureARB"));
    if (fn) fn(texture);
}

void GLMultiTexCoord2fARB(unsigned target, float s, float t)
{
    using Fn = void (*)(unsigned, float, float);
    static Fn fn = reinterpret_cast<Fn>(GLGetProcAddress("glMultiTexCoord2fARB"));
    if (fn) fn(target, s, t);
}

void GLClientActiveTextureARB(unsigned texture)
{
    using Fn = void (*)(unsigned);
    static Fn fn = reinterpret_cast<Fn>(GLGetProcAddress("glClientActiveTextureARB"));
    if (fn) fn(texture);
}
