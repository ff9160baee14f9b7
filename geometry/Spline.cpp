#include "geometry/Spline.h"

#include <algorithm>
#include <cstddef>
#include <vector>

void SolveTridiagonal(const float* sub, float* diag, const float* super, float* rhs, int n)
{
    if (n <= 0) return;
    for (int i = 1; i < n; ++i) {
        const float w = sub[i] / diag[i - 1];
        diag[i] -= w * super[i - 1];
        rhs[i] -= w * rhs[i - 1];
    }
    rhs[n - 1] /= diag[n - 1];
    for (int i = n - 2; i >= 0; --i) rhs[i] = (rhs[i] - super[i] * rhs[i + 1]) / diag[i];
}

void SplineSlopes(const float* x, const float* y, float* slopes, int n)
{
    if (n <= 0) return;
    if (n == 1) {
        slopes[0] = 0.0f;
        return;
    }
    if (n == 2) {
        slopes[0] = slopes[1] = (y[1] - y[0]) / (x[1] - x[0]);
        return;
    }
    std::vector<float> dx(n - 1), m(n - 1);
    for (int i = 0; i < n - 1; ++i) {
        dx[i] = x[i + 1] - x[i];
        m[i] = (y[i + 1] - y[i]) / dx[i];
    }
    if (n == 3) {
        // Both not-a-knot conditions make the spline the one parabola through the three knots,
        // and the general system is singular there.
        const float c = (m[1] - m[0]) / (x[2] - x[0]);
        slopes[0] = m[0] - c * dx[0];
        slopes[1] = m[0] + c * dx[0];
        slopes[2] = m[0] + c * (dx[0] + 2.0f * dx[1]);
        return;
    }
    std::vector<float> sub(n, 0.0f), diag(n), super(n, 0.0f);
    float* rhs = slopes;
    const float x20 = x[2] - x[0];
    diag[0] = dx[1] * x20;
    super[0] = x20 * x20;
    rhs[0] = m[0] * dx[1] * (2.0f * dx[1] + 3.0f * dx[0]) + dx[0] * dx[0] * m[1];
    for (int i = 1; i < n - 1; ++i) {
        sub[i] = dx[i];
        diag[i] = 2.0f * (dx[i - 1] + dx[i]);
        super[i] = dx[i - 1];
        rhs[i] = 3.0f * (dx[i] * m[i - 1] + dx[i - 1] * m[i]);
    }
    const float xl = x[n - 1] - x[n - 3];
    sub[n - 1] = xl * xl;
    diag[n - 1] = dx[n - 3] * xl;
    rhs[n - 1] = dx[n - 3] * (3.0f * dx[n - 2] + 2.0f * dx[n - 3]) * m[n - 2] + dx[n - 2] * dx[n - 2] * m[n - 3];
    SolveTridiagonal(sub.data(), diag.data(), super.data(), rhs, n);
}

void SplineEvaluate(const float* x, const float* y, const float* slopes, int n, const float* xq, float* out, int m)
{
    if (n <= 0 || m <= 0) return;
    if (n == 1) {
        std::fill(out, out + m, y[0]);
        return;
    }
    int a = 0;
    float dx = 0, c2 = 0, c3 = 0;
    bool ready = false;
    for (int j = 0; j < m; ++j) {
        const float q = xq[j];
        if (!ready || (q > x[a + 1] && a < n - 2)) {
            while (a < n - 2 && q >= x[a + 1]) ++a;
            dx = x[a + 1] - x[a];
            const float d = (y[a + 1] - y[a]) / dx;
            c2 = (3.0f * d - 2.0f * slopes[a] - slopes[a + 1]) / dx;
            c3 = (slopes[a] + slopes[a + 1] - 2.0f * d) / (dx * dx);
            ready = true;
        }
        const float t = q - x[a];
        out[j] = y[a] + t * (slopes[a] + t * (c2 + t * c3));
    }
}

void SplineResample(const float* x, const float* y, int n, const float* xq, float* out, int m)
{
    if (n <= 0) return;
    std::vector<float> slopes(n);
    SplineSlopes(x, y, slopes.data(), n);
    SplineEvaluate(x, y, slopes.data(), n, xq, out, m);
}

namespace {

// Knots 0..n-1 and the m query positions i x step, step = (n - 1) / (m - 1) rounded to float.
struct Axis {
    std::vector<float> knots, queries;
    Axis(int n, int m) : knots(n), queries(m)
    {
        for (int i = 0; i < n; ++i) knots[i] = static_cast<float>(i);
        const float step = m > 1 ? static_cast<float>(static_cast<double>(n - 1) / (m - 1)) : 0.0f;
        for (int i = 0; i < m; ++i) queries[i] = static_cast<float>(i) * step;
    }
};

// Resamples `count` lines of n values (elements `step` apart, lines `lineStep` apart, four
// channels each) into m values per line.
void ResampleLines(const float* in, float* out, int n, int m, int count, std::size_t inStep, std::size_t inLine,
                   std::size_t outStep, std::size_t outLine)
{
    const Axis axis(n, m);
    std::vector<float> y(n), slopes(n), r(m);
    for (int line = 0; line < count; ++line) {
        for (int ch = 0; ch < 4; ++ch) {
            const float* src = in + line * inLine + ch;
            for (int i = 0; i < n; ++i) y[i] = src[i * inStep];
            SplineSlopes(axis.knots.data(), y.data(), slopes.data(), n);
            SplineEvaluate(axis.knots.data(), y.data(), slopes.data(), n, axis.queries.data(), r.data(), m);
            float* dst = out + line * outLine + ch;
            for (int i = 0; i < m; ++i) dst[i * outStep] = r[i];
        }
    }
}

DWORD ClampChannel(float v, int shift)
{
    int c;
    if (v <= 0.0f) c = 0;
    else if (v >= 255.0f) c = 255;
    else if (v == v) c = static_cast<int>(v);
    else c = 0;
    return static_cast<DWORD>(c) << shift;
}

} // namespace

void ResampleArgbSpline(const DWORD* src, DWORD* dst, SIZE srcSize, SIZE dstSize)
{
    const int sw = srcSize.cx, sh = srcSize.cy, dw = dstSize.cx, dh = dstSize.cy;
    if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    // Channels as floats, four per pixel in the order blue, green, red, alpha.
    std::vector<float> source(static_cast<std::size_t>(sw) * sh * 4);
    for (std::size_t i = 0, n = static_cast<std::size_t>(sw) * sh; i < n; ++i)
        for (int ch = 0; ch < 4; ++ch) source[i * 4 + ch] = static_cast<float>((src[i] >> (8 * ch)) & 0xFF);
    // Rows first: sh rows of dw pixels.
    std::vector<float> rows(static_cast<std::size_t>(dw) * sh * 4);
    ResampleLines(source.data(), rows.data(), sw, dw, sh, 4, static_cast<std::size_t>(sw) * 4, 4,
                  static_cast<std::size_t>(dw) * 4);
    source = {};
    // Then every column: dw columns of dh pixels.
    std::vector<float> result(static_cast<std::size_t>(dw) * dh * 4);
    ResampleLines(rows.data(), result.data(), sh, dh, dw, static_cast<std::size_t>(dw) * 4, 4,
                  static_cast<std::size_t>(dw) * 4, 4);
    for (std::size_t i = 0, n = static_cast<std::size_t>(dw) * dh; i < n; ++i) {
        DWORD p = 0;
        for (int ch = 0; ch < 4; ++ch) p |= ClampChannel(result[i * 4 + ch], 8 * ch);
        dst[i] = p;
    }
}
