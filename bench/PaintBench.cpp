// The paint hot paths against pixman and cairo doing the same work on the same sizes, in one
// process: a 64 x 64 dab composited through a selection mask, source-over of a whole 1024 x 1024
// image, and colour ramps rendered at 1024 x 1024. pixman and cairo take premultiplied pixels;
// converting to that form is timed on its own (BM_PremultiplyForPixman), never inside their rows.

#include "paint/Gradient.h"
#include "paint/PixelOps.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 1024;
constexpr int kDab = 64;
constexpr int kDabX = 300, kDabY = 500;

std::uint32_t Noise(std::uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return state;
}

std::vector<DWORD> RandomPixels(std::size_t n, std::uint32_t seed)
{
    std::vector<DWORD> v(n);
    for (DWORD& p : v) p = Noise(seed) ^ (Noise(seed) << 16);
    return v;
}

// A soft round dab: opaque in the middle, fading out to the corners.
std::vector<DWORD> Dab()
{
    std::vector<DWORD> v(kDab * kDab);
    for (int y = 0; y < kDab; ++y)
        for (int x = 0; x < kDab; ++x) {
            const int dx = x - kDab / 2, dy = y - kDab / 2;
            const int a = std::max(0, 255 - (dx * dx + dy * dy) * 255 / (kDab * kDab / 4));
            v[y * kDab + x] = (static_cast<DWORD>(a) << 24) | 0x3366CC;
        }
    return v;
}

std::vector<BYTE> SelectionMask()
{
    std::vector<BYTE> v(kSide * kSide);
    std::uint32_t seed = 5;
    for (BYTE& b : v) b = (Noise(seed) >> 16) % 4 == 0 ? 128 : 255;
    return v;
}

DWORD Premultiply(DWORD p)
{
    const DWORD a = p >> 24;
    const auto ch = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255; };
    return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

void RestoreDabArea(DWORD* dst, const DWORD* src)
{
    for (int y = 0; y < kDab; ++y)
        std::memcpy(dst + (kDabY + y) * kSide + kDabX, src + (kDabY + y) * kSide + kDabX, kDab * 4);
}

// ---- 64 x 64 dab through the selection mask ---------------------------------------------------

void BM_DrawStampMasked(benchmark::State& state)
{
    const auto stamp = Dab();
    const auto mask = SelectionMask();
    const auto base = RandomPixels(kSide * kSide, 2);
    auto image = base;
    const RECT rect{kDabX, kDabY, kDabX + kDab, kDabY + kDab};
    for (auto _ : state) {
        RestoreDabArea(image.data(), base.data());
        DrawStampMasked(stamp.data(), image.data(), mask.data(), SIZE{kSide, kSide}, rect, false);
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_DrawStampMasked)->Unit(benchmark::kMicrosecond);

void BM_DrawStampMaskedPixman(benchmark::State& state)
{
    auto stamp = Dab();
    auto mask = SelectionMask();
    auto base = RandomPixels(kSide * kSide, 2);
    for (DWORD& p : stamp) p = Premultiply(p);
    for (DWORD& p : base) p = Premultiply(p);
    auto image = base;
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kDab, kDab, stamp.data(), kDab * 4);
    pixman_image_t* msk =
        pixman_image_create_bits(PIXMAN_a8, kSide, kSide, reinterpret_cast<uint32_t*>(mask.data()), kSide);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, image.data(), kSide * 4);
    for (auto _ : state) {
        RestoreDabArea(image.data(), base.data());
        pixman_image_composite32(PIXMAN_OP_OVER, src, msk, dst, 0, 0, kDabX, kDabY, kDabX, kDabY, kDab, kDab);
        benchmark::DoNotOptimize(image.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(msk);
    pixman_image_unref(dst);
}
BENCHMARK(BM_DrawStampMaskedPixman)->Unit(benchmark::kMicrosecond);

// ---- OverArgb over a whole image ---------------------------------------------------------------

void BM_OverArgb(benchmark::State& state)
{
    const auto s = RandomPixels(kSide * kSide, 1), d = RandomPixels(kSide * kSide, 2);
    std::vector<DWORD> out(d.size());
    for (auto _ : state) {
        std::memcpy(out.data(), d.data(), d.size() * 4);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = OverArgb(out[i], s[i]);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_OverArgb)->Unit(benchmark::kMillisecond);

void BM_OverArgbPixman(benchmark::State& state)
{
    auto s = RandomPixels(kSide * kSide, 1), d = RandomPixels(kSide * kSide, 2);
    for (DWORD& p : s) p = Premultiply(p);
    for (DWORD& p : d) p = Premultiply(p);
    std::vector<DWORD> out(d.size());
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, s.data(), kSide * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, out.data(), kSide * 4);
    for (auto _ : state) {
        std::memcpy(out.data(), d.data(), d.size() * 4);
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(out.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(BM_OverArgbPixman)->Unit(benchmark::kMillisecond);

// What pixman's inputs cost to prepare: one image premultiplied.
void BM_PremultiplyForPixman(benchmark::State& state)
{
    const auto s = RandomPixels(kSide * kSide, 1);
    std::vector<DWORD> out(s.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < s.size(); ++i) out[i] = Premultiply(s[i]);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PremultiplyForPixman)->Unit(benchmark::kMillisecond);

// ---- Colour ramps at 1024 x 1024 ---------------------------------------------------------------

void BM_RenderGradient(benchmark::State& state)
{
    CGradient g;
    g.kind = static_cast<int>(state.range(0));
    g.direction = 0.0f;
    for (auto _ : state) {
        auto pixels = RenderGradient(kSide, kSide, g);
        benchmark::DoNotOptimize(pixels.get());
    }
}
BENCHMARK(BM_RenderGradient)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// cairo with the same five stops of the default ramp, painted over a 1024 x 1024 image surface:
// kind 0 as a horizontal linear gradient, kind 1 as a radial one from the centre to the corner.
void BM_CairoGradient(benchmark::State& state)
{
    const bool radial = state.range(0) == 1;
    const CGradient g;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* pattern = radial ? cairo_pattern_create_radial(kSide / 2, kSide / 2, 0, kSide / 2, kSide / 2, 724)
                                      : cairo_pattern_create_linear(0, 0, kSide, 0);
    for (int i = 0; i < g.count; ++i) {
        const DWORD c = g.colors[i];
        cairo_pattern_add_color_stop_rgba(pattern, g.positions[i], ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                          (c & 0xFF) / 255.0, (c >> 24) / 255.0);
    }
    cairo_set_source(cr, pattern);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (auto _ : state) {
        cairo_paint(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoGradient)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
