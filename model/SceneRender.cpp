// Drawing the scene: onto the canvas for editing, or into a 32-bit image for thumbnails, frames
// and export; the canvas paint with its overlays and the brush outline; the preview player's
// frame steps.

#include "model/Scene.h"

#include "formfx/PatchTolerance.h"
#include "geometry/ArgbImage.h"
#include "geometry/CanvasOverlay.h"
#include "geometry/GLRenderer.h"
#include "geometry/OverlayDraw.h"
#include "geometry/PathEditSnapshot.h"
#include "geometry/PixelRows.h"
#include "geometry/RenderFlags.h"
#include "geometry/StatusProgress.h"
#include "geometry/ViewTransform.h"
#include "model/BrushCursor.h"
#include "model/GraphObj.h"
#include "model/KeptTrackValues.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

namespace {

// Textures belong to the target they were uploaded in: -1 before the first render, then 0 after
// a canvas render and 1 after an image render.
int g_lastRenderTarget = -1;

CBrushCursorSource* g_brushSource = nullptr;

void SetTextureFilters(int antiAlias)
{
    const GLint filter = antiAlias ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

}  // namespace

int GetLastRenderTarget() { return g_lastRenderTarget; }
void ResetLastRenderTarget() { g_lastRenderTarget = -1; }

CBrushCursorSource* SetBrushCursorSource(CBrushCursorSource* source)
{
    CBrushCursorSource* old = g_brushSource;
    g_brushSource = source;
    return old;
}

bool CScene::IsObjectDrawn(const CGraphObj* object) const
{
    return object->IsVisible() && IsObjectInFrame(object);
}

void CScene::InvalidateAllObjects()
{
    for (auto& object : m_objects) object->Invalidate(1);
}

void CScene::Render(CArgbImage* image, int flip, int frame)
{
    // A frame drawn into a picture is off screen whoever asks for it (the strip, the navigator,
    // an export of one frame or of a movie): what only the canvas shows while a tool edits, as
    // the maker's plain controls, must not reach the frame's picture.
    struct OffscreenKept {
        int& flag;
        const int kept;
        ~OffscreenKept() { flag = kept; }
    } offscreen{m_offscreen, m_offscreen};
    if (image) m_offscreen = 1;
    const int rememberedFrame = m_currentFrame;
    CViewTransform& view = GetViewTransform();
    // An object that does not live in the current frame is not visited there by
    // UpdateObjectsAtFrame: left as the drawn frame placed it, what the pages show of it and what
    // an edit of it starts from would depend on which frame a thumbnail or an export drew last.
    CKeptTrackValues kept;
    if (image) {
        m_currentFrame = frame;
        for (auto& object : m_objects)
            if (IsObjectDrawn(object.get())) {
                if (object->GetStartFrame() > rememberedFrame || rememberedFrame >= object->GetEndFrame()) kept.Keep(*object, CKeptTrackValues::Tracks::kPlacement);
                object->SetFrame(frame, 0);
            }
        view.SetIdentity(1);
    } else if (m_offscreen) {
        InvalidateAllObjects();
    }

    SetPatchTolerancesForQuality(m_projectSet.quality);
    CGLRenderer* renderer = GetGLRenderer();
    if (!renderer) {
        m_currentFrame = rememberedFrame;
        if (image) view.SetIdentity(0);
        return;
    }

    if (!image && m_playing) {
        // During playback the object images stay as prepared and no frame is begun.
        glClearColor(0.65882355f, 0.65882355f, 0.65882355f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const RECT& c = renderer->canvasRect;
        GLFillRect(RECT{c.left, c.top + 1, c.right - 1, c.bottom}, m_projectSet.fillColor, 0);
    } else {
        renderer->SelectTarget(image ? 1 : 0);
        renderer->background = 0;
        SetOffscreenRenderFlag(1);
        view.SetIdentity(1);
        // Only what this render draws is built: a drawn object's texture pass clears its rebuild
        // flag, so each object is built once per change. Building the others too would decode
        // and rescale every picture of a long animation again for every frame rendered, since
        // nothing clears their flags until a frame draws them.
        for (auto& object : m_objects)
            if (IsObjectDrawn(object.get())) object->RebuildImage();
        if (!image) view.SetIdentity(0);
        SetOffscreenRenderFlag(0);

        if (image) {
            renderer->SelectTarget(1);
            renderer->background = m_projectSet.fillColor;
            float s = view.GetOutputScale();
            if (!(s > 0.0f)) {
                // A degenerate scale renders at the canvas's own size.
                s = 1.0f;
                view.SetOutputScale(1.0f);
            }
            const int w = static_cast<int>(static_cast<float>(image->rect.right) / s);
            const int h = static_cast<int>(static_cast<float>(image->rect.bottom) / s);
            renderer->SetCanvasRect(RECT{0, 0, w, h});
            SetOffscreenRenderFlag(1);
            renderer->BeginFrame(w, h, -1, -1, 1);
            SetOffscreenRenderFlag(0);
        } else {
            renderer->SelectTarget(0);
            renderer->background = m_projectSet.fillColor;
            renderer->gridCell = m_systemSet.gridSize;
            renderer->SetCanvasRect(
                view.SceneToViewRect(RECT{0, 0, m_projectSet.canvasWidth, m_projectSet.canvasHeight}));
            RECT client{};
            if (m_canvas && m_canvas->GetSafeHwnd()) m_canvas->GetClientRect(&client);
            else client = RECT{0, 0, renderer->clientSize.cx, renderer->clientSize.cy};
            renderer->BeginFrame(client.right - client.left, client.bottom - client.top, -1, -1, 0);
        }
    }

    // Texture pass.
    const int target = image ? 1 : 0;
    // Textures are made again after a switch of target only where the two targets' contexts
    // do not share them: uploading every picture again costs more than drawing the frame.
    const bool targetChanged = g_lastRenderTarget == -1 ||
                               (g_lastRenderTarget != target && !renderer->TargetsShareTextures());
    for (auto& object : m_objects) {
        if (targetChanged) object->SetDirty(1);
        if (IsObjectDrawn(object.get())) {
            SetTextureFilters(m_projectSet.antiAlias);
            object->Render();
        }
    }
    g_lastRenderTarget = target;

    // Draw pass.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glEnable(GL_TEXTURE_2D);
    SetOffscreenRenderFlag(image ? 1 : 0);
    for (auto& object : m_objects) {
        if (!IsObjectDrawn(object.get())) continue;
        SetTextureFilters(m_projectSet.antiAlias);
        object->ApplyFormEffect(CFPoint(0.0f, 0.0f));
    }
    glFinish();
    SetOffscreenRenderFlag(0);
    glDisable(GL_TEXTURE_2D);

    if (image) {
        glFinish();
        const RECT r = image->rect;
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (w > 0 && h > 0 && image->pixels) {
            // Read by OpenGL once, then copied or packed into the caller's buffer. The buffer is
            // kept from frame to frame: a fresh one for every frame of an export cost more in
            // page faults than the read itself. A failed read gives a transparent frame.
            static std::vector<DWORD> readBack;
            readBack.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            while (glGetError() != GL_NO_ERROR) {
            }
            glReadPixels(r.left, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, readBack.data());
            if (glGetError() != GL_NO_ERROR) std::fill(readBack.begin(), readBack.end(), 0u);
            const RECT whole{0, 0, w, h};
            if (flip)
                CopyPixelRowsFlipped(image->pixels, whole, readBack.data(), w);
            else
                PixelsTo24Bit(reinterpret_cast<BYTE*>(image->pixels), whole, readBack.data(), w);
            // A very large read is let go again rather than kept for the life of the program.
            if (readBack.capacity() > (std::size_t{1} << 23)) std::vector<DWORD>().swap(readBack);
        }
        m_currentFrame = rememberedFrame;
        view.SetIdentity(0);
    } else if (m_offscreen) {
        InvalidateAllObjects();
    }
}

void CScene::SetCanvasWnd(CWnd* canvas, int, int)
{
    CGLRenderer* renderer = GetGLRenderer();
    m_canvas = canvas;
    Render(nullptr, 1, 0);
    DrawOverlays(canvas, g_brushSource ? g_brushSource->CurrentToolId() : 0);
    if (renderer) renderer->SwapBuffers();
}

void CScene::DrawOverlays(CWnd*, int)
{
    // The tools' own overlays (edit handles, rubber band, canvas overlays, the frame-size
    // frame, the selection outline) are drawn by the tool manager's overlay source.
    if (g_brushSource) g_brushSource->DrawToolOverlays();
    // The path edit step in progress, with its node rectangles, until its snapshot publishes it.
    if (RubberBandPending) RubberBandPath.DrawOverlay(1);
    if (CurrentCanvasOverlay) CurrentCanvasOverlay->Draw();
    UpdateBrushCursor(0);
}

int CScene::UpdateBrushCursor(int present)
{
    const int wasDrawn = m_brushOutlineDrawn;
    if (!g_brushSource || !g_brushSource->HasBrush()) {
        m_brushOutlineDrawn = 0;
        return wasDrawn;
    }
    POINT screen{};
    GetCursorPos(&screen);
    HWND under = WindowFromPoint(screen);
    POINT client = screen;
    RECT clientRect{};
    const bool haveCanvas = m_canvas && m_canvas->GetSafeHwnd();
    if (haveCanvas) {
        m_canvas->ScreenToClient(&client);
        m_canvas->GetClientRect(&clientRect);
    }
    const bool pressed = haveCanvas && GetAsyncKeyState(VK_LBUTTON) < 0 && under == m_canvas->GetSafeHwnd();
    const float zoom = GetViewTransform().GetZoom();
    if (present && m_brushOutlineDrawn && pressed)
        g_brushSource->DrawOutline(POINT{m_brushOutlineX, m_brushOutlineY}, zoom);
    const bool inside = client.x >= clientRect.left && client.x < clientRect.right && client.y >= clientRect.top &&
                        client.y < clientRect.bottom;
    if (inside && pressed) {
        m_brushOutlineX = client.x;
        m_brushOutlineY = client.y;
        g_brushSource->DrawOutline(client, zoom);
        m_brushOutlineDrawn = 1;
        if (present) RedrawCanvasCallback();
    } else {
        m_brushOutlineDrawn = 0;
    }
    return wasDrawn;
}

void CScene::PlayFrame(int frame)
{
    // A frame past the list would become current; the last frame is as far as playback goes.
    m_currentFrame = std::clamp(frame, m_firstFrame, std::max(m_firstFrame, m_frameCount - 1));
    for (auto& object : m_objects) {
        if (!object->IsVisible()) continue;
        if (object->GetStartFrame() > frame || frame > object->GetEndFrame()) continue;
        if (!object->IsTextureReady()) object->PrepareTexture(frame);
        object->UpdateAtFrame(frame);
    }
    Render(nullptr, 1, 0);
    if (CGLRenderer* renderer = GetGLRenderer()) renderer->SwapBuffers();
}

int CScene::BeginObjectPlayback(int frame)
{
    m_playing = 1;
    const int n = GetObjectCount();
    SetStatusProgressRange(n, "Play objects!");
    int last = 0;
    for (int i = 0; i < n; ++i) {
        SetStatusProgressPos(i + 1);
        CGraphObj* object = m_objects[static_cast<std::size_t>(i)].get();
        if (object->IsVisible() && !object->IsTextureReady()) {
            object->PrepareTexture(frame);
            last = i;
        }
    }
    EndStatusProgress();
    return last;
}

void CScene::EndObjectPlayback()
{
    m_playing = 0;
    for (auto& object : m_objects) object->ResetTextureReady();
}
