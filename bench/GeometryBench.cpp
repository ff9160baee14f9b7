// The pixel and mask hot paths against pixman doing the same work on the same sizes.
// Each pair runs in the same process; compare a row with its "Pixman"/"Memcmp" baseline.

#include "geometry/ArgbImage.h"
#include "geometry/MaskBytes.h"
#include "geometry/Spline.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The smoke run of the test build blurs a small square: pixman's wide kernels are its whole time.
const int kSide = BenchSize(1024, 128);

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

DWORD Premultiply(DWORD p)
{
    const DWORD a = p >> 24;
    const auto ch = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255; };
    return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

std::vector<BYTE> RandomMask(std::size_t n)
{
    std::vector<BYTE> v(n);
    std::uint32_t seed = 7;
    // Soft blobs rather than white noise: what masks usually hold.
    for (std::size_t i = 0; i < n; ++i) v[i] = (Noise(seed) >> 16) % 7 == 0 ? 255 : 0;
    return v;
}

// ---- DrawOver ---------------------------------------------------------------------------------
// Both sides restore the destination from the same copy before each composition, so that every
// iteration composes the same pixels. pixman's pixels are premultiplied beforehand: the
// conversion is not timed.

void BM_DrawOver(benchmark::State& state)
{
    const RECT r{0, 0, kSide, kSide};
    CArgbImage src, dst;
    src.Create(r);
    dst.Create(r);
    const auto s = RandomPixels(kSide * kSide, 1), d = RandomPixels(kSide * kSide, 2);
    std::memcpy(src.pixels, s.data(), s.size() * 4);
    for (auto _ : state) {
        std::memcpy(dst.pixels, d.data(), d.size() * 4);
        dst.DrawOver(src);
        benchmark::DoNotOptimize(dst.pixels);
    }
}
BENCHMARK(BM_DrawOver)->Unit(benchmark::kMillisecond);

void BM_DrawOverPixman(benchmark::State& state)
{
    auto s = RandomPixels(kSide * kSide, 1), d = RandomPixels(kSide * kSide, 2);
    for (DWORD& p : s) p = Premultiply(p);
    for (DWORD& p : d) p = Premultiply(p);
    std::vector<DWORD> dbuf(d.size());
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, s.data(), kSide * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dbuf.data(), kSide * 4);
    for (auto _ : state) {
        std::memcpy(dbuf.data(), d.data(), d.size() * 4);
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(dbuf.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(BM_DrawOverPixman)->Unit(benchmark::kMillisecond);

// ---- Mask blurs -------------------------------------------------------------------------------
// pixman blurs an a8 image of the same size through a separable-convolution filter at the
// identity transform (one phase), with a kernel as wide as ours; SRC into a second a8 image.

void PixmanConvolve(benchmark::State& state, pixman_kernel_t kernel, double scale)
{
    std::vector<BYTE> bytes = RandomMask(kSide * kSide);
    std::vector<BYTE> out(bytes.size());
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8, kSide, kSide, reinterpret_cast<uint32_t*>(bytes.data()), kSide);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8, kSide, kSide, reinterpret_cast<uint32_t*>(out.data()), kSide);
    int n = 0;
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &n, pixman_double_to_fixed(scale), pixman_double_to_fixed(scale), PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_IMPULSE, kernel, kernel, 0, 0);
    pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
    state.counters["kernel_width"] = pixman_fixed_to_int(params[0]);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(out.data());
    }
    std::free(params);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

void BM_GaussianBlurMask(benchmark::State& state)
{
    const int radius = static_cast<int>(state.range(0));
    int k[33];
    state.counters["kernel_width"] = 2 * GaussianMaskWeights(radius, k) - 1;
    const std::vector<BYTE> bytes = RandomMask(kSide * kSide);
    std::vector<BYTE> work(bytes.size());
    for (auto _ : state) {
        std::memcpy(work.data(), bytes.data(), bytes.size());
        GaussianBlurMask(work.data(), SIZE{kSide, kSide}, radius);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_GaussianBlurMask)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

// The smallest pixman Gaussian scale whose kernel has at least `width` taps.
double GaussianScaleForWidth(int width)
{
    for (double scale = 0.5;; scale += 0.01) {
        int n = 0;
        pixman_fixed_t* params = pixman_filter_create_separable_convolution(
            &n, pixman_double_to_fixed(scale), pixman_double_to_fixed(scale), PIXMAN_KERNEL_IMPULSE,
            PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_GAUSSIAN, PIXMAN_KERNEL_GAUSSIAN, 0, 0);
        const int got = pixman_fixed_to_int(params[0]);
        std::free(params);
        if (got >= width) return scale;
    }
}

// pixman's Gaussian kernel is made as wide as ours (13 taps at radius 4, 47 at radius 32).
void BM_GaussianBlurPixman(benchmark::State& state)
{
    const int radius = static_cast<int>(state.range(0));
    int k[33];
    const int width = 2 * GaussianMaskWeights(radius, k) - 1;
    const double scale = GaussianScaleForWidth(width);
    state.counters["pixman_scale"] = scale;
    PixmanConvolve(state, PIXMAN_KERNEL_GAUSSIAN, scale);
}
BENCHMARK(BM_GaussianBlurPixman)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_BoxBlurMask(benchmark::State& state)
{
    const std::vector<BYTE> bytes = RandomMask(kSide * kSide);
    std::vector<BYTE> out(bytes.size());
    for (auto _ : state) {
        BoxBlurMask(bytes.data(), SIZE{kSide, kSide}, 8, 8, out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BoxBlurMask)->Unit(benchmark::kMillisecond);

// A box of 16 taps (2 x 8) in each direction.
void BM_BoxBlurPixman(benchmark::State& state)
{
    PixmanConvolve(state, PIXMAN_KERNEL_BOX, 16.0);
}
BENCHMARK(BM_BoxBlurPixman)->Unit(benchmark::kMillisecond);

// ---- Changed rectangle ------------------------------------------------------------------------

void ChangedFrames(CArgbImage& a, CArgbImage& b)
{
    const RECT r{0, 0, 1920, 1080};
    a.Create(r);
    const auto px = RandomPixels(1920 * 1080, 3);
    std::memcpy(a.pixels, px.data(), px.size() * 4);
    b = a;
    for (int y = 500; y < 532; ++y)
        for (int x = 900; x < 932; ++x) b.pixels[y * 1920 + x] ^= 0x00FFFFFF;
}

void BM_GetChangedRect(benchmark::State& state)
{
    CArgbImage a, b;
    ChangedFrames(a, b);
    for (auto _ : state) benchmark::DoNotOptimize(b.GetChangedRect(a));
}
BENCHMARK(BM_GetChangedRect)->Unit(benchmark::kMicrosecond);

void BM_GetChangedRectMemcmp(benchmark::State& state)
{
    CArgbImage a, b;
    ChangedFrames(a, b);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.pixels);
        benchmark::DoNotOptimize(std::memcmp(a.pixels, b.pixels, 1920 * 1080 * 4));
    }
}
BENCHMARK(BM_GetChangedRectMemcmp)->Unit(benchmark::kMicrosecond);

// ---- Spline resampling ------------------------------------------------------------------------
// pixman scales by 2 with a separable cubic filter (16 phases), SRC of opaque pixels.

void BM_ResampleArgbSpline(benchmark::State& state)
{
    auto src = RandomPixels(640 * 480, 4);
    for (DWORD& p : src) p |= 0xFF000000;
    std::vector<DWORD> dst(1280 * 960);
    for (auto _ : state) {
        ResampleArgbSpline(src.data(), dst.data(), SIZE{640, 480}, SIZE{1280, 960});
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_ResampleArgbSpline)->Unit(benchmark::kMillisecond);

void BM_ResamplePixmanCubic(benchmark::State& state)
{
    auto src = RandomPixels(640 * 480, 4);
    for (DWORD& p : src) p |= 0xFF000000;
    std::vector<DWORD> dst(1280 * 960);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, 640, 480, src.data(), 640 * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1280, 960, dst.data(), 1280 * 4);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(s, &t);
    int n = 0;
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &n, pixman_double_to_fixed(1.0), pixman_double_to_fixed(1.0), PIXMAN_KERNEL_CUBIC, PIXMAN_KERNEL_CUBIC,
        PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, 4, 4);
    pixman_image_set_filter(s, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
    pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, 1280, 960);
        benchmark::DoNotOptimize(dst.data());
    }
    std::free(params);
    pixman_image_unref(s);
    pixman_image_unref(d);
}
BENCHMARK(BM_ResamplePixmanCubic)->Unit(benchmark::kMillisecond);

} // namespace
