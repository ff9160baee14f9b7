#include "paint/RenderBrushStroke.h"

#include "geometry/ArgbImage.h"
#include "geometry/GLRenderer.h"
#include "geometry/GLTexture.h"
#include "geometry/PathSampler.h"
#include "geometry/RenderFlags.h"
#include "geometry/ShapeSet.h"
#include "geometry/ViewTransform.h"
#include "paint/BrushMesh.h"
#include "paint/PaintBrush.h"
#include "platform/GLPlatform.h"
#include "platform/Messages.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

namespace {

// The frame is read in tiles of at most this side, so that a large object never asks the
// driver for a surface of its own size.
constexpr int kTileSide = 2048;

// A damaged outline could ask for more dabs than any picture can show.
constexpr float kMaxDabsPerOutline = 1.0e7f;

// The off-screen target at output scale 1 for the length of one stroke; what was selected
// before comes back afterwards.
class OffscreenPass {
public:
    explicit OffscreenPass(CGLRenderer& renderer)
        : m_renderer(renderer), m_savedTarget(renderer.GetTarget()),
          m_savedScale(GetViewTransform().GetOutputScale()), m_savedOffscreen(GetRenderFlags()[1])
    {
        m_renderer.SelectTarget(1);
        GetViewTransform().SetOutputScale(1.0f);
        // Without the off-screen flag a frame would begin as the canvas, not as an image.
        SetOffscreenRenderFlag(1);
    }
    ~OffscreenPass()
    {
        SetOffscreenRenderFlag(m_savedOffscreen);
        GetViewTransform().SetOutputScale(m_savedScale);
        if (m_savedTarget >= 0) m_renderer.SelectTarget(m_savedTarget);
        SetRenderClearFlag(1);
    }
    OffscreenPass(const OffscreenPass&) = delete;
    OffscreenPass& operator=(const OffscreenPass&) = delete;

private:
    CGLRenderer& m_renderer;
    int m_savedTarget;
    float m_savedScale;
    int m_savedOffscreen;
};

// Reads the frame's top-left part of `part`'s size and hands each frame pixel with its target
// pixel to `f`.
template <class F>
void ReadBackInto(CArgbImage& target, const RECT& part, F f)
{
    const int w = part.right - part.left, h = part.bottom - part.top;
    if (!target.pixels || w <= 0 || h <= 0 || part.left < 0 || part.top < 0 || part.right > target.Width() ||
        part.bottom > target.Height())
        return;
    std::vector<DWORD> frame;
    CGLRenderer::ReadFrame(frame, w, h);
    const std::size_t stride = static_cast<std::size_t>(target.Width());
    for (int y = 0; y < h; ++y) {
        DWORD* row = target.pixels + static_cast<std::size_t>(part.top + y) * stride + static_cast<std::size_t>(part.left);
        const DWORD* read = frame.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) row[x] = f(read[x], row[x]);
    }
}

}  // namespace

int DrawDabsAlongPaths(const CShapeSet& outlines, CPaintBrush& brush, CBrushMesh& mesh, const CFPoint& shift)
{
    const float spacing = brush.GetDabSpacing(1.0f);
    int drawn = 0;
    for (int k = 0; k < outlines.GetOutlineCount(); ++k) {
        const CShapeOutline& outline = outlines.GetOutline(k);
        const int n = outline.GetCount();
        if (n < 2) continue;
        // A closed outline also runs from its last node back to the first.
        CBezierNodeArray nodes(*outline.nodes);
        if (outline.closed) {
            const CPathNode first = nodes[0];
            nodes.Add(first);
        }
        // Arc lengths over the flattened samples: points between samples lie on the chord, so
        // equal lengths give equally spaced dabs whatever the segments' parametrisation.
        const CPathSampler sampler(nodes);
        const float total = sampler.GetTotalLength();
        const float ratio = total / spacing;
        if (!(ratio >= 1.0f)) continue;
        const int count = static_cast<int>(std::min(ratio, kMaxDabsPerOutline));
        const float step = total / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            CFPoint p = nodes[0].point;
            sampler.GetPointAtLength(p, step * static_cast<float>(i));
            mesh.MoveTo(p + shift);
            mesh.Draw(nullptr);
        }
        drawn += count;
    }
    return drawn;
}

void ReadBackAlpha(CArgbImage& target, const RECT& part)
{
    ReadBackInto(target, part, [](DWORD read, DWORD) { return read & 0xFF000000u; });
}

void ReadBackColour(CArgbImage& target, const RECT& part)
{
    ReadBackInto(target, part, [](DWORD read, DWORD pixel) -> DWORD {
        const DWORD a = pixel >> 24;
        if (a == 0) return 0;
        DWORD out = pixel & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            // Rounding in the frame can leave a colour above its coverage: it saturates.
            const DWORD c = (((read >> shift) & 0xFFu) * 255u + a / 2) / a;
            out |= std::min<DWORD>(c, 255u) << shift;
        }
        return out;
    });
}

void RenderBrushStroke(const CShapeSet& outlines, const CPaintBrush& brush, const CFillStyle& fill, CArgbImage& target)
{
    const int width = target.Width(), height = target.Height();
    if (!target.pixels || width <= 0 || height <= 0) return;
    target.Fill(0);
    CGLRenderer* renderer = GetGLRenderer();
    // The renderer's contexts belong to the UI thread.
    if (!renderer || !IsUiThread()) return;

    // The dabs take the fill's colour through the stamp texture; the caller's brush and fill
    // stay as they are.
    CPaintBrush dabBrush(brush);
    dabBrush.colour = fill;
    OffscreenPass pass(*renderer);
    CGLTexture* texture = dabBrush.BuildStampTexture();
    if (!texture) return;
    CBrushMesh mesh(dabBrush);
    float s0, s1, t0, t1;
    texture->GetTexCoords(s0, s1, t0, t1);
    // The mesh flips v: the range goes bottom first so that the stamp stays upright.
    mesh.SetTexRange(s0, s1, t1, t0);
    mesh.Build();

    const int tile = std::clamp(GLMaxSurfaceSide(), 1, kTileSide);
    const GLint minFilter = texture->IsSmooth() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    for (int top = 0; top < height; top += tile)
        for (int left = 0; left < width; left += tile) {
            const RECT part{left, top, std::min(left + tile, width), std::min(top + tile, height)};
            const int w = part.right - part.left, h = part.bottom - part.top;
            renderer->SetCanvasRect({0, 0, w, h});
            renderer->BeginFrame(w, h, -1, -1, 0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glEnable(GL_BLEND);
            glShadeModel(GL_SMOOTH);
            glDisable(GL_DEPTH_TEST);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture->GetName()));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glEnable(GL_TEXTURE_2D);
            // As floats: a target read from a project may start at the integers' lowest value.
            const CFPoint shift(-static_cast<float>(target.rect.left) - static_cast<float>(left),
                                -static_cast<float>(target.rect.top) - static_cast<float>(top));
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

            // Coverage: alpha accumulates as under "over".
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            DrawDabsAlongPaths(outlines, dabBrush, mesh, shift);
            glFinish();
            ReadBackAlpha(target, part);

            // Colour premultiplied by the same weights.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            DrawDabsAlongPaths(outlines, dabBrush, mesh, shift);
            glFinish();
            ReadBackColour(target, part);
        }
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    dabBrush.FreeStampTexture();
}
