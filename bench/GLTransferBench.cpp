// What the GL layer adds on top of the driver: texture uploads (whole and by dirty block) and
// the read-back of a frame, each against the bare GL call on the same bytes.

#include "BenchRenderer.h"
#include "geometry/ArgbImage.h"
#include "geometry/GLRenderer.h"
#include "geometry/GLTexture.h"
#include "geometry/RenderFlags.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Pairs of timing loops on same-sized images: one goes through CGLTexture or CGLRenderer, the
// other makes the bare GL call, and the difference between the two rows is the cost of the layer.
// Each benchmark calls Renderer() before its first GL call, because GL needs a current context.
// The upload loops end in glFinish to bring queued driver work inside the timing, while the
// read-back loops wait for their pixels anyway.
CGLRenderer& Renderer() { return BenchRenderer(1024, 768); }

std::vector<DWORD> Image(int w, int h)
{
    std::vector<DWORD> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The multiplication scatters the index over the colour bits and the OR makes the pixel
    // opaque: i = 1 gives 0x9E3779B1, stored as 0xFF3779B1.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u);
    return pixels;
}

void BM_UploadTexture(benchmark::State& state)
{
    Renderer();
    const std::vector<DWORD> pixels = Image(1024, 1024);
    CGLTexture texture;
    texture.SetMipmaps(0);
    const bool fit = state.range(0) != 0;
    for (auto _ : state) {
        texture.Upload(pixels.data(), 0, 0, 1024, 1024, fit);
        glFinish();
    }
    // Four bytes a pixel, so one iteration counts as 4194304 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024 * 4);
}
BENCHMARK(BM_UploadTexture)->Arg(0)->Arg(1)->ArgName("fit")->Unit(benchmark::kMillisecond);

void BM_RawTexImage2D(benchmark::State& state)
{
    Renderer();
    const std::vector<DWORD> pixels = Image(1024, 1024);
    for (auto _ : state) {
        // A new name each time, so that allocating and freeing the storage is timed along with the
        // transfer.
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 1024, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glDeleteTextures(1, &name);
        glFinish();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024 * 4);
}
BENCHMARK(BM_RawTexImage2D)->Unit(benchmark::kMillisecond);

void BM_DirtyUpload(benchmark::State& state)
{
    Renderer();
    const std::vector<DWORD> pixels = Image(1024, 1024);
    CGLTexture texture;
    texture.SetMipmaps(0);
    // The first full upload stays outside the loop, which then times the dirty block alone.
    texture.Upload(pixels.data(), 0, 0, 1024, 1024, true);
    for (auto _ : state) {
        // Marked again before each upload; 300 to 364 and 200 to 264 is the 64 x 64 block of
        // BM_RawTexSubImage2D.
        texture.SetDirtyRect(300, 200, 364, 264);
        texture.Upload(pixels.data(), 0, 0, 1024, 1024, true);
        glFinish();
    }
}
BENCHMARK(BM_DirtyUpload)->Unit(benchmark::kMicrosecond);

void BM_RawTexSubImage2D(benchmark::State& state)
{
    Renderer();
    const std::vector<DWORD> pixels = Image(1024, 1024);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // glTexSubImage2D can only write into storage that already exists.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 1024, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    for (auto _ : state) {
        // The same block, read in place from the image through the row length.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 1024);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 300, 200, 64, 64, GL_BGRA, GL_UNSIGNED_BYTE,
                        pixels.data() + 200 * 1024 + 300);
        // The row length is context state: left at 1024, it would skew later uploads of other
        // widths.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glFinish();
    }
    glDeleteTextures(1, &name);
}
BENCHMARK(BM_RawTexSubImage2D)->Unit(benchmark::kMicrosecond);

void BM_ReadBackIntoImage(benchmark::State& state)
{
    CGLRenderer& renderer = Renderer();
    SetOffscreenRenderFlag(1);
    renderer.BeginFrame(1024, 768, -1, -1, 0);
    CArgbImage image;
    image.Create({0, 0, 1024, 768});
    for (auto _ : state) {
        CGLRenderer::ReadFrame(image);
        benchmark::DoNotOptimize(image.pixels);
    }
    // The flag outlives this function, so it is put back for the benchmarks that follow.
    SetOffscreenRenderFlag(0);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 768 * 4);
}
BENCHMARK(BM_ReadBackIntoImage)->Unit(benchmark::kMillisecond);

void BM_RawReadPixels(benchmark::State& state)
{
    CGLRenderer& renderer = Renderer();
    SetOffscreenRenderFlag(1);
    renderer.BeginFrame(1024, 768, -1, -1, 0);
    std::vector<DWORD> pixels(1024 * 768);
    for (auto _ : state) {
        // GL returns the bottom row first, and the rows are left in that order here.
        glReadPixels(0, 0, 1024, 768, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    SetOffscreenRenderFlag(0);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 768 * 4);
}
BENCHMARK(BM_RawReadPixels)->Unit(benchmark::kMillisecond);

} // namespace
