/*
 * Draws random strokes with OpenGL on a cleared surface, reads them back and adds their brightness
 * to the image. Apply rejects images that would get no stroke or exceed the surface limit, picks
 * the seed and provides a current context: the renderer's off-screen target on the UI thread, a
 * temporary context elsewhere. Both ways end in DrawInto, which does the drawing and the per-pixel
 * addition. The renderer state that Apply changes on the UI thread is saved first and put back
 * afterwards.
 */
#include "imagefx/ScratchTexture.h"

#include "geometry/ArgbImage.h"
#include "geometry/GLRenderer.h"
#include "geometry/RenderFlags.h"
#include "geometry/StatusReport.h"
#include "geometry/ViewTransform.h"
#include "imagefx/TexturePages.h"
#include "imagefx/TexturePixels.h"
#include "platform/Clock.h"
#include "platform/GLPlatform.h"
#include "platform/Messages.h"
#include "platform/RandomGenerator.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Carries the arguments of DrawInto through the single void pointer of the worker callback. It
// owns nothing; texture and image must outlive the call.
struct ScratchJob {
    const CScratchTexture* texture;
    CArgbImage* image;
    std::uint32_t seed;
};

}  // namespace

void CScratchTexture::DrawInto(CArgbImage& image, std::uint32_t seed) const
{
    // Without a context (a driver that refused one) nothing can be drawn: the image stays.
    if (!GLGetCurrentContext()) return;
    const int w = image.Width(), h = image.Height();
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Density counts strokes per thousand pixels: 15 on a 200 x 100 image gives 0.015 * 20000 =
    // 300 strokes.
    const int lines = static_cast<int>(density * 0.001f * fw * fh);
    // Half a stroke's length, as a share of the image width: length 25 at width 200 gives 50, so
    // strokes span 100 pixels.
    const float half = fw * length * 0.01f;
    const float spread = angleVariation * 0.001f;
    const BYTE grey = static_cast<BYTE>(static_cast<int>(strength));
    const float turn = direction * kTextureRadiansPerDegree;

    // glClear honours the scissor box, so a leftover one would keep old pixels that are then read
    // back and added.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // The colour is premultiplied (grey equals alpha), so crossing strokes build up without
    // passing white: 15 over 15 gives 15 + 15 * (1 - 15/255), about 29.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(penWidth * 0.1f);
    glColor4ub(grey, grey, grey, grey);

    CRandomGenerator generator(seed);
    auto draw = [&generator] { return static_cast<float>(generator.Next()) / 32767.0f; };
    glBegin(GL_LINES);
    for (int n = 0; n < lines; ++n) {
        // Separate declarators are evaluated in order, so a given seed places the same strokes
        // each time. As function arguments the four draws would have no fixed order.
        const float r1 = draw(), r2 = draw(), r3 = draw(), r4 = draw();
        const float x = r1 * fw, y = r2 * fh;
        // k is 0 or 1, which turns about half of the strokes by 90 degrees and makes a
        // cross-hatch. The variation adds little to that: at 10, r4 * 0.01 * pi is at most 1.8
        // degrees.
        const float k = std::trunc(r3 + 0.5f);
        const float a = (r4 * spread + k * 0.5f) * kTexturePi + turn;
        const float dx = std::cos(a) * half, dy = std::sin(a) * half;
        // Both matrices are the identity, so pixels are converted to clip coordinates by hand: x =
        // 50 at width 200 becomes -0.5.
        glVertex2f((x - dx) * 2.0f / fw - 1.0f, (y - dy) * 2.0f / fh - 1.0f);
        glVertex2f((x + dx) * 2.0f / fw - 1.0f, (y + dy) * 2.0f / fh - 1.0f);
    }
    glEnd();
    glFinish();
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);

    std::vector<DWORD> strokes(image.PixelCount());
    // Four-byte pixels in unpadded rows of w, so strokes[i] lines up with image.pixels[i].
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, strokes.data());

    // The read buffer's order (bottom row first) is kept: strokes fall at random anyway.
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        // The strokes are grey, so one colour byte, here green, stands for all three. The sum
        // stops at 255 and the image's own alpha is kept.
        const DWORD add = (strokes[i] >> 8) & 0xFF;
        if (add == 0) continue;
        const DWORD p = image.pixels[i];
        auto sum = [add](DWORD c) { return std::min<DWORD>(c + add, 255u); };
        image.pixels[i] = (p & 0xFF000000u) | (sum((p >> 16) & 0xFF) << 16) | (sum((p >> 8) & 0xFF) << 8) | sum(p & 0xFF);
    }
}

void CScratchTexture::Apply(CArgbImage& image)
{
    const int w = image.Width(), h = image.Height();
    if (!image.pixels || w <= 0 || h <= 0) return;
    const float count = density * 0.001f * static_cast<float>(w) * static_cast<float>(h);
    // The negated test also catches a NaN count. At density 15 an image needs at least 67 pixels
    // to get a stroke.
    if (!(count >= 1.0f)) return;  // no stroke to draw
    if (w > GLMaxSurfaceSide() || h > GLMaxSurfaceSide()) {
        ReportFileErrorOnce("Scaratch", "The image is too large for the scratch texture");
        return;
    }
    const auto seed = static_cast<std::uint32_t>(GetClockSeconds());

    CGLRenderer* renderer = GetGLRenderer();
    if (renderer && IsUiThread()) {
        // Target, off-screen flag and output scale are noted before the switch, since the renderer
        // is shared with the normal drawing on this thread.
        const int previous = renderer->GetTarget();
        const int offscreen = GetRenderFlags()[1];
        renderer->SelectTarget(1);
        SetOffscreenRenderFlag(1);
        renderer->EnsureSurfaceFor(w, h);
        CViewTransform& view = GetViewTransform();
        const float savedScale = view.GetOutputScale();
        view.SetOutputScale(1.0f);
        DrawInto(image, seed);
        view.SetOutputScale(savedScale);
        // The next pass must clear what the strokes left behind.
        SetRenderClearFlag(1);
        SetOffscreenRenderFlag(offscreen);
        // A negative index means there is no earlier target to go back to.
        if (previous >= 0) renderer->SelectTarget(previous);
        return;
    }

    // Another thread has no context: it draws in one of its own, handed the job through its
    // thread's worker variables (two workers may draw at once).
    ScratchJob job{this, &image, seed};
    void (*const savedCallback)(void*) = WorkerGLCallback;
    void* const savedArgument = WorkerGLArgument;
    WorkerGLCallback = [](void* argument) {
        const auto* j = static_cast<const ScratchJob*>(argument);
        j->texture->DrawInto(*j->image, j->seed);
    };
    // The job lives on this stack frame, so the callback has to finish before
    // RunWithTemporaryContext returns. The earlier callback and argument are then put back, so no
    // pointer to the job remains.
    WorkerGLArgument = &job;
    CGLRenderer::RunWithTemporaryContext(w, h);
    WorkerGLCallback = savedCallback;
    WorkerGLArgument = savedArgument;
}

std::vector<CTextureParam> CScratchTexture::Params()
{
    // Each entry points into this object, so the list must not outlive it. The last number repeats
    // the member's initialiser.
    return {{&density, 0, 100, 15.0f},
            {&strength, 0, 100, 15.0f},
            {&direction, 0, 360, 0.0f},
            {&angleVariation, 0, 100, 10.0f},
            {&length, 0, 100, 25.0f},
            {&penWidth, 0, 100, 5.0f}};
}

std::unique_ptr<CTextureSetupPage> CScratchTexture::CreateSetupPage(CWnd* parent)
{
    return CreateTexturePage(TexturePage::Scratch, *this, parent);
}
