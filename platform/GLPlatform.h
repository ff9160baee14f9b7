#pragma once

// Rendering contexts for OpenGL. The program was designed around pixel formats, device contexts
// and WGL contexts; here every context draws into an off-screen surface of its own (an EGL
// pbuffer on Mesa's surfaceless platform), so drawing needs no display and works on worker
// threads too. The canvas shows a frame by reading it back and handing it to its window.
//
// All calls are thread-safe; a context is current on one thread at a time.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

struct GLSurfaceRec;
struct GLContextRec;
using HGLSURFACE = GLSurfaceRec*;
using HGLRC = GLContextRec*;

// Chooses the configuration for an RGBA8 surface without depth or stencil that OpenGL can draw
// into. Returns its 1-based index, or 0 when the driver offers none (or cannot be opened).
int GLChoosePixelFormat(DWORD flags);
// Checks that a format index chosen above can back a surface; FALSE otherwise.
BOOL GLSetPixelFormat(int format);

// A drawing surface of the given size; null on failure.
HGLSURFACE GLCreateSurface(int format, int width, int height);
void GLDestroySurface(HGLSURFACE surface);
int GLSurfaceWidth(HGLSURFACE surface);
int GLSurfaceHeight(HGLSURFACE surface);
// The largest surface side the driver accepts.
int GLMaxSurfaceSide();

// A compatibility-profile context; with `share` set, textures and display lists are common to both.
HGLRC GLCreateContext(int format, HGLRC share);
BOOL GLDeleteContext(HGLRC context);
// Makes the context current on the calling thread, drawing into and reading from the surface.
// Two nulls make no context current.
BOOL GLMakeCurrent(HGLSURFACE surface, HGLRC context);
HGLRC GLGetCurrentContext();
HGLSURFACE GLGetCurrentSurface();

// The address of an OpenGL entry point that is not part of OpenGL 1.1; null when missing.
void* GLGetProcAddress(const char* name);

// The two multitexturing calls of the ARB extension, resolved on first use. Without a driver
// entry they do nothing.
void GLActiveTextureARB(unsigned texture);
void GLMultiTexCoord2fARB(unsigned target, float s, float t);
void GLClientActiveTextureARB(unsigned texture);
