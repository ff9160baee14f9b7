#include "model/FavoriteThumbnail.h"

#include "geometry/ArgbImage.h"
#include "geometry/GLRenderer.h"
#include "geometry/GLTexture.h"
#include "geometry/RenderFlags.h"
#include "geometry/RendererSettings.h"
#include "geometry/StatusReport.h"
#include "geometry/ViewTransform.h"
#include "model/DecorationSet.h"
#include "model/FavoriteStyleFile.h"
#include "model/Scene.h"
#include "model/TextObject.h"
#include "platform/GdiObject.h"

#include <GL/gl.h>

namespace {

constexpr int kPatternSide = 16;

bool g_offscreenChecked = false;
std::function<void(int, CArgbImage&)> g_patternHook;

void SetTextureState(GLint filter, GLenum sourceBlend, GLenum destBlend)
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(sourceBlend, destBlend);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

// The button face as an opaque 0xAARRGGBB colour.
DWORD ButtonFaceArgb()
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return 0xFF000000u | (static_cast<DWORD>(GetRValue(face)) << 16) | (static_cast<DWORD>(GetGValue(face)) << 8) |
           GetBValue(face);
}

// Keeps the renderer's state of the thumbnail pass and puts it back: the project's modified flag,
// the off-screen flag and output scale, and the window target selected afterwards.
class OffscreenPass {
public:
    explicit OffscreenPass(CGLRenderer& renderer)
        : m_renderer(renderer), m_modified(GetScene().GetModifiedFlag()),
          m_scale(GetViewTransform().GetOutputScale())
    {
        SetOffscreenRenderFlag(1);
        GetViewTransform().SetOutputScale(1.0f);
        m_renderer.SelectTarget(1);
    }
    ~OffscreenPass()
    {
        glDisable(GL_TEXTURE_2D);
        m_renderer.SelectTarget(0);
        GetScene().SetModifiedFlag(m_modified);
        SetOffscreenRenderFlag(0);
        GetViewTransform().SetOutputScale(m_scale);
    }
    OffscreenPass(const OffscreenPass&) = delete;
    OffscreenPass& operator=(const OffscreenPass&) = delete;

private:
    CGLRenderer& m_renderer;
    int m_modified;
    float m_scale;
};

}  // namespace

void ResetOffscreenRenderingCheck() { g_offscreenChecked = false; }

void SetTestPatternHook(std::function<void(int, CArgbImage&)> hook) { g_patternHook = std::move(hook); }

void RenderTestPattern(int target, CArgbImage& image)
{
    image.Create(RECT{0, 0, kPatternSide, kPatternSide});
    image.Fill(0);
    CGLRenderer* renderer = GetGLRenderer();
    if (!renderer) return;
    const int previous = renderer->GetTarget();
    const float scale = GetViewTransform().GetOutputScale();
    GetViewTransform().SetOutputScale(1.0f);
    SetOffscreenRenderFlag(1);
    renderer->SelectTarget(target);
    {
        DWORD ramp[kPatternSide * kPatternSide];
        for (DWORD i = 0; i < kPatternSide * kPatternSide; ++i) ramp[i] = i * 0x01010101u;
        CGLTexture texture;
        texture.Upload(ramp, 0, 0, kPatternSide, kPatternSide, false);
        renderer->BeginFrame(kPatternSide, kPatternSide, -1, -1, 0);
        SetTextureState(GL_NEAREST, GL_ONE, GL_ZERO);
        DrawTexturedRect(RECT{2, 2, kPatternSide + 2, kPatternSide + 2}, texture);
        glFinish();
        CGLRenderer::ReadFrame(image);
        glDisable(GL_TEXTURE_2D);
        texture.Release();
    }
    if (previous >= 0) renderer->SelectTarget(previous);
    SetOffscreenRenderFlag(0);
    GetViewTransform().SetOutputScale(scale);
    if (g_patternHook) g_patternHook(target, image);
}

bool TestOffscreenRendering()
{
    if (!GetIndependentRenderDevice() || !GetGLRenderer()) return true;
    CArgbImage window, offscreen;
    RenderTestPattern(0, window);
    RenderTestPattern(1, offscreen);
    return window.EqualsBuffer(offscreen);
}

void RenderFavoriteThumbnail(const CDecorationSet& set, CArgbImage& image)
{
    if (!g_offscreenChecked) {
        g_offscreenChecked = true;
        // A driver whose separate off-screen surface draws differently: off-screen work shares
        // the window's surface for the rest of the run, and the setting is saved so at exit.
        if (!TestOffscreenRendering())
            if (CScene* scene = FindScene()) scene->GetSystemSet().independentRenderDevice = 0;
    }
    CGLRenderer* renderer = GetGLRenderer();
    if (!renderer || image.Width() <= 0 || image.Height() <= 0) return;
    OffscreenPass pass(*renderer);

    CTextObject letter;
    CTextStyle style;
    style.text = "T";
    style.font.face = "Arial";
    style.font.width = image.Width();
    style.font.height = image.Height();
    letter.BuildModel(style);
    // The object wears a copy, so the favourite itself never changes; the background becomes the
    // grid's own colour so that the letter stands on its card.
    CDecorationSet& worn = letter.GetDecorations();
    worn.CopyFrom(set);
    worn.GetMaskRef() = set.GetMaskRef();
    worn.GetMaterialRef() = set.GetMaterialRef();
    worn.background = CFillStyle();
    worn.background.color = ButtonFaceArgb();

    // A new object is built on its first render; it belongs to no frame, so nothing goes stale.
    CViewTransform& view = GetViewTransform();
    view.SetIdentity(1);
    letter.RebuildImage();
    view.SetIdentity(0);
    if (!letter.GetImage() || !letter.GetImage()->pixels) {
        ReportFileErrorOnce(GetFavoriteStylePath(), "Graph2D.CreateTex");
        return;
    }
    letter.Render();

    renderer->BeginFrame(image.Width(), image.Height(), -1, -1, 0);
    // The card under the letter, so that the filtered edges of the picture blend into it.
    const DWORD card = ButtonFaceArgb();
    glClearColor(((card >> 16) & 0xFF) / 255.0f, ((card >> 8) & 0xFF) / 255.0f, (card & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SetTextureState(letter.GetTexture().IsSmooth() ? GL_LINEAR : GL_NEAREST, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawTexturedRect(RECT{0, 0, image.Width(), image.Height()}, letter.GetTexture());
    glFinish();
    CGLRenderer::ReadFrame(image);
}
