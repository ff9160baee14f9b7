#include "geometry/GLRenderer.h"

#include "geometry/GLCamera.h"
#include "geometry/AffineMatrix.h"
#include "geometry/ArgbImage.h"
#include "geometry/GLTexture.h"
#include "geometry/MaskImage.h"
#include "geometry/Vector3f.h"
#include "geometry/RendererSettings.h"
#include "geometry/OverlayDraw.h"
#include "geometry/RenderFlags.h"
#include "geometry/ViewTransform.h"
#include "platform/DC.h"
#include "platform/Wnd.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>

thread_local void (*WorkerGLCallback)(void*) = nullptr;
thread_local void* WorkerGLArgument = nullptr;
int MaxTextureSize = 1024;

namespace {

CGLRenderer* g_renderer = nullptr;
std::atomic<int> g_contextGeneration{0};

std::mutex& PresenterLock()
{
    static std::mutex lock;
    return lock;
}

CanvasPresenter& Presenter()
{
    static CanvasPresenter presenter;
    return presenter;
}

constexpr float kByteScale = 0.003921569f; // 1 / 255

// The size of the hidden surfaces: the recorded display, or 1024 x 768 when none is recorded.
int HiddenWidth() { return DisplayWidth > 0 ? DisplayWidth : 1024; }
int HiddenHeight() { return DisplayHeight > 0 ? DisplayHeight : 768; }

void SetClearColor(DWORD argb)
{
    glClearColor(static_cast<float>((argb >> 16) & 0xFF) * kByteScale,
                 static_cast<float>((argb >> 8) & 0xFF) * kByteScale, static_cast<float>(argb & 0xFF) * kByteScale,
                 static_cast<float>((argb >> 24) & 0xFF) * kByteScale);
}

} // namespace

namespace {
float RendererOutputScale() { return GetViewTransform().GetOutputScale(); }
void SetRendererOutputScale(float scale) { GetViewTransform().SetOutputScale(scale); }
} // namespace

CGLRenderer::CGLRenderer() = default;

CGLRenderer::~CGLRenderer()
{
    ReleaseContexts();
    DestroyGLCamera();
}

int CGLRenderer::Init(CWnd* canvasWindow, DWORD backgroundColor)
{
    popupContext.Create(HiddenWidth(), HiddenHeight(), GLFORMAT_POPUP);
    canvas = canvasWindow;
    // The window context shares the popup's object space, so textures and display lists made
    // under either target stay valid under the other.
    windowContext.Create(std::max<LONG>(clientSize.cx, 1), std::max<LONG>(clientSize.cy, 1), GLFORMAT_WINDOW,
                         popupContext.IsCreated() ? &popupContext : nullptr);
    ++g_contextGeneration;
    windowContext.MakeCurrent();
    target = 0;

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0) MaxTextureSize = maxSize;
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);

    background = backgroundColor;
    SetClearColor(background);
    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_LIGHTING);
    glEnable(GL_DITHER);

    BeginFrame(clientSize.cx, clientSize.cy, -1, -1, 0);
    return 0;
}

void CGLRenderer::SetCanvasClientSize(int width, int height)
{
    clientSize = {width, height};
    const int w = std::max(width, 1), h = std::max(height, 1);
    if (windowContext.IsCreated() && (windowContext.Width() != w || windowContext.Height() != h))
        windowContext.ResizeSurface(w, h);
}

BOOL CGLRenderer::SelectTarget(int t)
{
    if (t == target) return FALSE;
    BOOL result = FALSE;
    if (t == 0)
        result = windowContext.MakeCurrent();
    else if (t == 1)
        result = (GetIndependentRenderDevice() ? popupContext : windowContext).MakeCurrent();
    target = t;
    return result;
}

CGLContext* CGLRenderer::CurrentContext()
{
    return popupContext.IsCurrent() ? &popupContext : windowContext.IsCurrent() ? &windowContext : nullptr;
}

void CGLRenderer::EnsureSurfaceFor(int width, int height)
{
    CGLContext* current = CurrentContext();
    if (!current || (current->Width() >= width && current->Height() >= height)) return;
    const int limit = std::max(GLMaxSurfaceSide(), 1);
    const int w = std::min(std::max(current->Width(), width), limit);
    const int h = std::min(std::max(current->Height(), height), limit);
    current->ResizeSurface(w, h);
}

void CGLRenderer::BeginFrame(int width, int height, int x, int y, int clearToBackground)
{
    GetGLCamera()->SetUpPass(width, height, canvasRect);
    const LONG rectHeight = canvasRect.bottom - canvasRect.top;

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();

    const int* flags = GetRenderFlags();
    // The part of the surface this frame draws on and reads back, from the lower left corner.
    int usedWidth = width, usedHeight = height;
    if (x > 0) {
        glOrtho(x, x + width, y + height, y, -10.0, 10000.0);
        EnsureSurfaceFor(x + width, y + height);
        glViewport(x, y, width, height);
        usedWidth = x + width;
        usedHeight = y + height;
    } else {
        glOrtho(0.0, width, height, 0.0, -10.0, 10000.0);
        int w = width, h = height;
        if (flags[1]) {
            const float s = RendererOutputScale();
            const float add = s < 1.0f ? 1.0f : s > 1.0f ? 2.0f : 0.0f;
            w = static_cast<int>(static_cast<float>(width) * s + add);
            h = static_cast<int>(static_cast<float>(height) * s + add);
        }
        EnsureSurfaceFor(w, h);
        glViewport(0, 0, w, h);
        usedWidth = std::max(w, width);
        usedHeight = std::max(h, height);
    }

    if (!flags[0]) return;
    if (flags[1]) {
        if (clearToBackground)
            SetClearColor(background);
        else
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // The hidden surface is at least the display's size and only grows, while a frame or a
        // thumbnail drawn into it is often far smaller: such a frame clears only what it draws
        // and reads back, not the megabytes around it. Mesa clears a whole surface faster than
        // a part of it by the pixel, so a frame that covers much of the surface clears it all.
        const CGLContext* current = CurrentContext();
        const bool small = current && std::int64_t{usedWidth} * usedHeight * 4 < std::int64_t{current->Width()} * current->Height();
        if (small) {
            glScissor(0, 0, usedWidth, usedHeight);
            glEnable(GL_SCISSOR_TEST);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        if (small) glDisable(GL_SCISSOR_TEST);
        return;
    }
    glClearColor(0.65882355f, 0.65882355f, 0.65882355f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLFillRect({canvasRect.left, canvasRect.top + 1, canvasRect.right - 1, canvasRect.bottom}, background, 0);
    glScissor(canvasRect.left, height - canvasRect.bottom, canvasRect.right - canvasRect.left, rectHeight);
    if (GetDisplayGridPattern()) DrawCheckerboard(canvasRect, gridCell);
}

BOOL CGLRenderer::SwapBuffers()
{
    glFinish();
    if (!windowContext.IsCurrent()) return GLGetCurrentContext() != nullptr;
    CanvasPresenter presenter;
    {
        std::lock_guard<std::mutex> guard(PresenterLock());
        presenter = Presenter();
    }
    if (clientSize.cx <= 0 || clientSize.cy <= 0 || (!presenter && !canvas)) return TRUE;
    std::vector<DWORD>& frame = m_presented;
    ReadFrame(frame, clientSize.cx, clientSize.cy);
    if (presenter) {
        presenter(canvas, frame.data(), clientSize.cx, clientSize.cy);
        return TRUE;
    }
    CClientDC dc(canvas);
    BITMAPINFO info;
    info.bmiHeader.biWidth = clientSize.cx;
    info.bmiHeader.biHeight = -clientSize.cy; // rows top-down
    return SetDIBitsToDevice(dc.GetSafeHdc(), 0, 0, static_cast<DWORD>(clientSize.cx),
                             static_cast<DWORD>(clientSize.cy), 0, 0, 0, static_cast<UINT>(clientSize.cy),
                             frame.data(), &info, DIB_RGB_COLORS) > 0
               ? TRUE
               : FALSE;
}

void CGLRenderer::ReleaseContexts()
{
    GLMakeCurrent(nullptr, nullptr);
    windowContext.Delete();
    popupContext.Delete();
}

void CGLRenderer::RunWithTemporaryContext(int width, int height)
{
    HGLSURFACE previousSurface = GLGetCurrentSurface();
    HGLRC previousContext = GLGetCurrentContext();
    {
        CGLContext temporary;
        const int limit = std::max(GLMaxSurfaceSide(), 1);
        const int w = std::min(std::max(HiddenWidth(), width), limit);
        const int h = std::min(std::max(HiddenHeight(), height), limit);
        if (temporary.Create(w, h, GLFORMAT_POPUP) && temporary.MakeCurrent()) {
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glShadeModel(GL_SMOOTH);
            glDisable(GL_LIGHTING);
        }
        // As designed, the routine runs even when no context could be made.
        if (WorkerGLCallback) WorkerGLCallback(WorkerGLArgument);
        GLMakeCurrent(nullptr, nullptr);
    }
    // A thread that had a context of its own gets it back.
    if (previousContext) GLMakeCurrent(previousSurface, previousContext);
}

namespace {

void ReadFrameInto(DWORD* pixels, int width, int height)
{
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // BGRA bytes are 0xAARRGGBB words on a little-endian machine; rows arrive bottom-up.
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    const size_t row = static_cast<size_t>(width);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + static_cast<size_t>(top) * row, pixels + static_cast<size_t>(top + 1) * row,
                         pixels + static_cast<size_t>(bottom) * row);
}

} // namespace

void CGLRenderer::ReadFrame(std::vector<DWORD>& pixels, int width, int height)
{
    const size_t count = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    // The read-back writes every pixel: a buffer of the right size needs no clearing first.
    if (pixels.size() != count) pixels.assign(count, 0);
    if (width <= 0 || height <= 0) return;
    ReadFrameInto(pixels.data(), width, height);
}

void CGLRenderer::ReadFrame(CArgbImage& image)
{
    if (!image.pixels || image.Width() <= 0 || image.Height() <= 0) return;
    ReadFrameInto(image.pixels, image.Width(), image.Height());
}

void SetGLRenderer(CGLRenderer* renderer)
{
    g_renderer = renderer;
}

CGLRenderer* GetGLRenderer()
{
    return g_renderer;
}

int GetGLContextGeneration()
{
    return g_contextGeneration.load();
}

void SetCanvasPresenter(CanvasPresenter presenter)
{
    std::lock_guard<std::mutex> guard(PresenterLock());
    Presenter() = std::move(presenter);
}

void DrawTexturedRect(const RECT& rect, const CGLTexture& texture)
{
    float s0, s1, t0, t1;
    texture.GetTexCoords(s0, s1, t0, t1);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture.GetName()));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2i(rect.left, rect.top);
    glTexCoord2f(s0, t1);
    glVertex2i(rect.left, rect.bottom);
    glTexCoord2f(s1, t1);
    glVertex2i(rect.right, rect.bottom);
    glTexCoord2f(s1, t0);
    glVertex2i(rect.right, rect.top);
    glEnd();
}

void DrawCheckerboard(const RECT& rect, int cell)
{
    // A cell below one pixel would make the number of cells meaningless; count it as one.
    if (cell < 1) cell = 1;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int columns = std::max(1, width / cell);
    const int rows = std::max(1, height / cell);
    glBegin(GL_QUADS);
    for (int j = 0; j < rows; ++j) {
        const float y0 = static_cast<float>(rect.top) + static_cast<float>(height) * static_cast<float>(j) / static_cast<float>(rows);
        const float y1 = static_cast<float>(rect.top) + static_cast<float>(height) * static_cast<float>(j + 1) / static_cast<float>(rows);
        for (int i = 0; i < columns; ++i) {
            const float x0 = static_cast<float>(rect.left) + static_cast<float>(width) * static_cast<float>(i) / static_cast<float>(columns);
            const float x1 = static_cast<float>(rect.left) + static_cast<float>(width) * static_cast<float>(i + 1) / static_cast<float>(columns);
            if ((i + j) % 2 == 0)
                glColor4f(0.83137256f, 0.83137256f, 0.83137256f, 1.0f);
            else
                glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glVertex2f(x0, y0);
            glVertex2f(x1, y0);
            glVertex2f(x1, y1);
            glVertex2f(x0, y1);
        }
    }
    glEnd();
}

// ---- Mask operations -------------------------------------------------------------------------

namespace {

// The frame that both mask operations draw in: the off-screen target at output scale 1, a
// texture made from the mask (green, with the mask as alpha), and a W x H frame.
class MaskPass {
public:
    MaskPass(CGLRenderer& renderer, int width, int height)
        : m_renderer(renderer), m_width(width), m_height(height), m_savedScale(RendererOutputScale()),
          m_savedOffscreen(GetRenderFlags()[1])
    {
        m_renderer.SelectTarget(1);
        SetRendererOutputScale(1.0f);
        // The pass draws into an image: without the off-screen flag the frame would begin as the
        // canvas (grey with a filled canvas rectangle) and the read-back would be the canvas.
        SetOffscreenRenderFlag(1);
    }

    ~MaskPass()
    {
        texture.Release();
        SetRendererOutputScale(m_savedScale);
        SetOffscreenRenderFlag(m_savedOffscreen);
        SetRenderClearFlag(1);
    }

    void UploadMask(const BYTE* mask, int stride, int left, int top, int w, int h)
    {
        std::vector<DWORD> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    (static_cast<DWORD>(mask[static_cast<size_t>(top + y) * static_cast<size_t>(stride) +
                                             static_cast<size_t>(left + x)])
                     << 24) |
                    0x0000FF00u;
        texture.Upload(pixels.data(), 0, 0, w, h, true);
    }

    void Begin()
    {
        m_renderer.SetCanvasRect({0, 0, m_width, m_height});
        m_renderer.BeginFrame(m_width, m_height, -1, -1, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture.GetName()));
        glEnable(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        const GLint filter = texture.IsSmooth() ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        float s1, t1;
        texture.GetTexCoords(m_s0, s1, m_t0, t1);
        texture.GetTexScale(m_su, m_sv);
    }

    // Texture coordinates of a point of the unit square, inside the image part of the texture.
    void TexCoord(float s, float t) const { glTexCoord2f(m_s0 + s * m_su, m_t0 + t * m_sv); }

    void ReadInto(BYTE* dst)
    {
        glFinish();
        std::vector<DWORD> frame;
        CGLRenderer::ReadFrame(frame, m_width, m_height);
        for (size_t i = 0; i < frame.size(); ++i) dst[i] = static_cast<BYTE>((frame[i] >> 8) & 0xFF);
    }

    CGLTexture texture;

private:
    CGLRenderer& m_renderer;
    int m_width, m_height;
    float m_savedScale;
    int m_savedOffscreen;
    float m_s0 = 0, m_t0 = 0, m_su = 1, m_sv = 1;
};

// The part of a scene mask (in its own pixels) that can reach a target of w x h pixels through
// toTarget. A selection far larger than the painter it is projected onto (a pasted block may
// carry one of 32768 pixels a side) would otherwise be uploaded whole, four bytes a pixel, for a
// few pixels of result. The part keeps a margin and starts on a multiple of the margin, so the
// texels and mipmap blocks that reach the target are the ones the whole mask gives; a mask that
// maps into the target whole is uploaded as before.
RECT ProjectedMaskPart(const CMaskImage& src, const CAffineMatrix& toTarget, int w, int h)
{
    const RECT whole{0, 0, src.width, src.height};
    CAffineMatrix toScene = toTarget;
    if (!toScene.Invert()) return whole;
    const CFPoint corners[4] = {CFPoint(0.0f, 0.0f), CFPoint(static_cast<float>(w), 0.0f),
                                CFPoint(0.0f, static_cast<float>(h)), CFPoint(static_cast<float>(w), static_cast<float>(h))};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const CFPoint p = toScene.MapPointValue(corners[i]);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return whole;
        const double x = static_cast<double>(p.x) - src.x, y = static_cast<double>(p.y) - src.y;
        if (i == 0 || x < minX) minX = x;
        if (i == 0 || y < minY) minY = y;
        if (i == 0 || x > maxX) maxX = x;
        if (i == 0 || y > maxY) maxY = y;
    }
    constexpr double kMargin = 256.0;
    auto down = [](double v) { return static_cast<LONG>(std::clamp(std::floor(v / kMargin) * kMargin, -1e9, 1e9)); };
    auto up = [](double v) { return static_cast<LONG>(std::clamp(std::ceil(v / kMargin) * kMargin, -1e9, 1e9)); };
    RECT part{down(minX - kMargin), down(minY - kMargin), up(maxX + kMargin), up(maxY + kMargin)};
    part.left = std::max(part.left, whole.left);
    part.top = std::max(part.top, whole.top);
    part.right = std::min(part.right, whole.right);
    part.bottom = std::min(part.bottom, whole.bottom);
    return part;
}

} // namespace

CFPoint ProjectShadowPoint(float x, float y, float w, float h, float kx, float ky, float kz)
{
    float q = (h - y) / (h * (ky + 1.0f));
    // The top row of a flat shape (ky = 0) would land at infinity; keep it far away instead,
    // so that no infinite or undefined vertex reaches the driver.
    if (!(q <= 0.999f)) q = 0.999f;
    const float x2 = (x - w * kx * q) / (1.0f - q);
    const float y2 = h + 0.1f * h * kz * q / (1.0f - q);
    return {x2, y2};
}

void CGLRenderer::SmearMask(const CMaskImage& src, CMaskImage& dst, float distance, float angle)
{
    if (dst.width != src.width || dst.height != src.height || !dst.bits) dst.Create(src.width, src.height, 0);
    if (!src.bits || !dst.bits) return;
    SmearMaskBytes(src.bits, dst.bits, src.width, src.height, distance, angle);
}

void CGLRenderer::ProjectMaskShadow(const CMaskImage& src, CMaskImage& dst, const RECT& part, const CVector3f& shape)
{
    if (dst.width != src.width || dst.height != src.height || !dst.bits) dst.Create(src.width, src.height, 0);
    if (!src.bits || !dst.bits) return;
    ProjectMaskShadowBytes(src.bits, dst.bits, src.width, src.height, part, shape.x, shape.y, shape.z);
}

void CGLRenderer::ProjectMaskThrough(const CMaskImage& src, const CAffineMatrix& toTarget, CMaskImage& dst)
{
    if (!src.bits || !dst.bits || src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0) return;
    const RECT part = ProjectedMaskPart(src, toTarget, dst.width, dst.height);
    if (part.right <= part.left || part.bottom <= part.top) {
        std::fill(dst.bits, dst.bits + static_cast<size_t>(dst.width) * static_cast<size_t>(dst.height), BYTE{0});
        return;
    }
    MaskPass pass(*this, dst.width, dst.height);
    pass.texture.SetMipmaps(1);
    pass.UploadMask(src.bits, src.width, part.left, part.top, part.right - part.left, part.bottom - part.top);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    pass.Begin();
    const float l = static_cast<float>(src.x + part.left), t = static_cast<float>(src.y + part.top);
    const float r = static_cast<float>(src.x + part.right), b = static_cast<float>(src.y + part.bottom);
    auto corner = [&](float s, float u, float x, float y) {
        const CFPoint p = toTarget.MapPointValue(CFPoint(x, y));
        pass.TexCoord(s, u);
        glVertex2f(p.x, p.y);
    };
    glBegin(GL_QUADS);
    corner(0, 0, l, t);
    corner(0, 1, l, b);
    corner(1, 1, r, b);
    corner(1, 0, r, t);
    glEnd();
    pass.ReadInto(dst.bits);
    glDisable(GL_TEXTURE_2D);
}

void CGLRenderer::SmearMaskBytes(const BYTE* src, BYTE* dst, int width, int height, float distance, float angle)
{
    if (width <= 0 || height <= 0) return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const int n = static_cast<int>(2.0f * distance);
    if (n < 1) {
        // Under half a pixel there is nothing to smear: the mask stays as it is.
        std::copy(src, src + count, dst);
        return;
    }
    const int dx = static_cast<int>(distance * std::cos(angle));
    const int dy = static_cast<int>(distance * std::sin(angle));
    MaskPass pass(*this, width, height);
    pass.UploadMask(src, width, 0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    pass.Begin();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    glBegin(GL_QUADS);
    for (int k = 0; k < n; ++k) {
        // A single copy stays at the mask's own place.
        const float f = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
        const float x = static_cast<float>(dx) * f, y = static_cast<float>(dy) * f;
        pass.TexCoord(0, 0);
        glVertex2f(x, y);
        pass.TexCoord(1, 0);
        glVertex2f(x + w, y);
        pass.TexCoord(1, 1);
        glVertex2f(x + w, y + h);
        pass.TexCoord(0, 1);
        glVertex2f(x, y + h);
    }
    glEnd();
    pass.ReadInto(dst);
    glDisable(GL_TEXTURE_2D);
}

void CGLRenderer::ProjectMaskShadowBytes(const BYTE* src, BYTE* dst, int width, int height, const RECT& part, float kx,
                                    float ky, float kz)
{
    if (width <= 0 || height <= 0) return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The part must lie inside the mask; an empty part casts no shadow.
    const CRect p(std::max<LONG>(part.left, 0), std::max<LONG>(part.top, 0), std::min<LONG>(part.right, width),
                  std::min<LONG>(part.bottom, height));
    if (p.IsRectEmpty()) {
        std::fill(dst, dst + count, BYTE(0));
        return;
    }
    const int w = p.Width(), h = p.Height();
    MaskPass pass(*this, width, height);
    pass.UploadMask(src, width, p.left, p.top, w, h);
    pass.Begin();
    // Grid lines: at least two each way, so that parts under 4 pixels still project; the cells
    // between them cover exactly the part.
    const int gx = std::max(2, static_cast<int>(static_cast<float>(w) * 0.5f));
    const int gy = std::max(2, static_cast<int>(static_cast<float>(h) * 0.5f));
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    auto vertex = [&](int c, int r) {
        const float s = static_cast<float>(c) / static_cast<float>(gx - 1);
        const float t = static_cast<float>(r) / static_cast<float>(gy - 1);
        const CFPoint v = ProjectShadowPoint(fw * s, fh * t, fw, fh, kx, ky, kz);
        pass.TexCoord(s, t);
        glVertex2f(static_cast<float>(p.left) + v.x, static_cast<float>(p.top) + v.y);
    };
    glBegin(GL_QUADS);
    for (int r = 0; r < gy - 1; ++r)
        for (int c = 0; c < gx - 1; ++c) {
            vertex(c, r);
            vertex(c, r + 1);
            vertex(c + 1, r + 1);
            vertex(c + 1, r);
        }
    glEnd();
    pass.ReadInto(dst);
    glDisable(GL_TEXTURE_2D);
}
