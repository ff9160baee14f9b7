#pragma once

// The one drawing surface of the process. It owns two contexts that share their textures and
// display lists: one for the canvas window (target 0), whose frames are read back and handed to
// the window, and one off-screen (target 1) for thumbnails, exports and mask work. Each drawing
// pass starts with BeginFrame.

#include "geometry/FPoint.h"
#include "geometry/GLContext.h"
#include "platform/WinTypes.h"

class CAffineMatrix;

#include <functional>
#include <vector>

class CArgbImage;
class CWnd;
class CGLTexture;
class CMaskImage;
class CVector3f;

class CGLRenderer {
public:
    CGLRenderer();
    ~CGLRenderer();
    CGLRenderer(const CGLRenderer&) = delete;
    CGLRenderer& operator=(const CGLRenderer&) = delete;

    // Creates both contexts and sets the drawing defaults; returns 0. Context failures are
    // reported by their message boxes and the renderer goes on with what exists. The renderer
    // never asks the window itself: the window context's surface takes the client size the
    // canvas reports.
    int Init(CWnd* canvasWindow, DWORD backgroundColor);
    // The canvas window's client size, reported by the canvas when it is made and on every
    // resize; the window context's surface follows it and SwapBuffers shows that much.
    void SetCanvasClientSize(int width, int height);
    void SetCanvasRect(const RECT& rect) { canvasRect = rect; }

    void BeginFrame(int width, int height, int x, int y, int clearToBackground);
    BOOL SelectTarget(int t);
    // Finishes the frame and, when the window context is current, reads the canvas's client
    // area back and hands it to the canvas presenter, or, without one, copies it into the
    // canvas window.
    BOOL SwapBuffers();
    void ReleaseContexts();

    // Runs WorkerGLCallback(WorkerGLArgument) inside a context of its own on the calling thread.
    // Its surface has the hidden-surface size, grown to width x height when the routine draws
    // more (up to the driver's limit).
    static void RunWithTemporaryContext(int width = 0, int height = 0);
    // Grows the current target's surface to at least width x height (up to the driver's limit),
    // as BeginFrame does for its frame.
    void EnsureSurfaceFor(int width, int height);

    // Mask operations drawn through the off-screen target.
    // dst (made src's size) = src smeared over `distance` pixels in direction `angle` (radians).
    void SmearMask(const CMaskImage& src, CMaskImage& dst, float distance, float angle);
    // dst (made src's size) = the part `part` of src thrown as a cast shadow shaped by `shape`.
    void ProjectMaskShadow(const CMaskImage& src, CMaskImage& dst, const RECT& part, const CVector3f& shape);
    // dst (its own size) = src drawn through toTarget, which maps src's coordinates (its origin
    // included) to dst's pixels; linearly filtered, 0 where src does not reach.
    void ProjectMaskThrough(const CMaskImage& src, const CAffineMatrix& toTarget, CMaskImage& dst);

    int GetTarget() const { return target; }
    // Whether a texture made under one target is valid under the other: the window context is
    // made sharing the popup's object space whenever both exist.
    bool TargetsShareTextures() const { return windowContext.IsCreated() && popupContext.IsCreated(); }
    // Reads the top-left width x height pixels of the current frame as 0xAARRGGBB rows, top row first.
    static void ReadFrame(std::vector<DWORD>& pixels, int width, int height);
    // Reads the image's width x height pixels from the frame's top-left into it.
    static void ReadFrame(CArgbImage& image);

    CWnd* canvas = nullptr;
    RECT canvasRect{};
    CGLContext windowContext;
    CGLContext popupContext;
    int target = -1;
    DWORD background = 0;
    int gridCell = 10;
    // Set by painting while it draws through the renderer, so that nothing else starts a pass.
    int busy = 0;
    SIZE clientSize{};

private:
    // The last presented frame's buffer, kept for the next: a canvas presents on every paint and
    // every change, and a buffer of the window's size made anew each time costs more than the
    // read-back itself.
    std::vector<DWORD> m_presented;

    // The one of the two contexts that is current, if either is.
    CGLContext* CurrentContext();
    void SmearMaskBytes(const BYTE* src, BYTE* dst, int width, int height, float distance, float angle);
    void ProjectMaskShadowBytes(const BYTE* src, BYTE* dst, int width, int height, const RECT& part, float kx,
                                float ky, float kz);
};

void SetGLRenderer(CGLRenderer* renderer);
CGLRenderer* GetGLRenderer();

// Raised whenever the renderer's contexts are made anew: display lists and textures made
// before then are gone. Sprite presets compare it with the value they built under.
int GetGLContextGeneration();

// A worker sets these just before it calls RunWithTemporaryContext. They are per thread, so two
// workers never run each other's routine.
extern thread_local void (*WorkerGLCallback)(void*);
extern thread_local void* WorkerGLArgument;

// The largest texture side the driver takes; 1024 until Init asks the driver. Tests lower it.
extern int MaxTextureSize;

// Where SwapBuffers hands the canvas frame instead of the canvas window: 0xAARRGGBB rows, top
// row first. A canvas that presents its frames itself installs it.
using CanvasPresenter = std::function<void(CWnd* canvas, const DWORD* pixels, int width, int height)>;
void SetCanvasPresenter(CanvasPresenter presenter);

// Where a corner (x, y) of a w x h part lands in a cast shadow shaped by (kx, ky, kz), relative
// to the part's top-left: the bottom edge stays, rows above are thrown towards kx, flattened by
// ky and stretched below the bottom edge by kz.
CFPoint ProjectShadowPoint(float x, float y, float w, float h, float kx, float ky, float kz);

// Draws the texture's image over an integer rectangle.
void DrawTexturedRect(const RECT& rect, const CGLTexture& texture);
// The transparency checkerboard over a rectangle; `cell` is the side of one cell in pixels.
void DrawCheckerboard(const RECT& rect, int cell);
