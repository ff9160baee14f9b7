#pragma once

// One OpenGL rendering context with the surface it draws into. The surface stands where a
// window's client device context stood: it belongs to the context and goes with it.

#include "platform/GLPlatform.h"
#include "platform/WinTypes.h"

// Pixel-format flags of the two kinds of context (kept for the callers; every kind gets the same
// RGBA8 format without depth or stencil here).
constexpr DWORD GLFORMAT_WINDOW = 0x3401;
constexpr DWORD GLFORMAT_POPUP = 0x2021;

// Chooses and sets the pixel format; its index, or -1 after a message box.
int SetupPixelFormat(DWORD flags);

class CGLContext {
public:
    CGLContext() = default;
    ~CGLContext();
    CGLContext(const CGLContext&) = delete;
    CGLContext& operator=(const CGLContext&) = delete;

    // Makes a surface of width x height and a context on it; with `share`, textures and display
    // lists are common with that context. 1, or 0 after a message box.
    BOOL Create(int width, int height, DWORD flags, const CGLContext* share = nullptr);
    // Makes this context current on the calling thread with its drawing defaults; 0 on failure.
    BOOL MakeCurrent();
    // Deletes the context and its surface ("wglDeleteContext failed" when the driver refuses).
    void Delete();
    // Replaces the surface by one of the new size, keeping the context and everything made in
    // it; the context stays current when it was. 0 when the driver refuses the size.
    BOOL ResizeSurface(int width, int height);

    bool IsCreated() const { return context != nullptr; }
    bool IsCurrent() const { return context != nullptr && GLGetCurrentContext() == context; }
    int Width() const { return GLSurfaceWidth(surface); }
    int Height() const { return GLSurfaceHeight(surface); }

    HGLSURFACE surface = nullptr;
    HGLRC context = nullptr;
    int format = 0;
};
