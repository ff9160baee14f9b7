/*
 * Interpolates values with cubic splines and scales 32-bit images with them. The general routines
 * first solve a tridiagonal system for the slope at each knot, then evaluate a cubic piece between
 * neighbouring knots. Image scaling uses evenly spaced knots, so a per-axis helper factors that
 * system and locates the queries once, then runs many value sequences through the result. Pixels
 * are unpacked to floats, resampled across and then down, and clamped and packed only at the end.
 */
#include "geometry/Spline.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// Eliminates sub from top to bottom, then substitutes back from the last row. sub[0] and super[n -
// 1] are never read. Without pivoting, each diag entry must still be non-zero when its row is
// divided by it.
void SolveTridiagonal(const float* sub, float* diag, const float* super, float* rhs, int n)
{
    if (n <= 0) return;
    for (int i = 1; i < n; ++i) {
        // diag[i - 1] and rhs[i - 1] already hold their eliminated values here, so the rows must
        // be taken in ascending order.
        const float w = sub[i] / diag[i - 1];
        diag[i] -= w * super[i - 1];
        rhs[i] -= w * rhs[i - 1];
    }
    rhs[n - 1] /= diag[n - 1];
    for (int i = n - 2; i >= 0; --i) rhs[i] = (rhs[i] - super[i] * rhs[i + 1]) / diag[i];
}

// Knots must be strictly ascending, as every chord slope divides by the distance between
// neighbours.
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
        // These are the parabola's derivatives at the knots. For x = 0, 1, 2 and y = 0, 1, 4 the
        // chords are 1 and 3, c is 1, and the slopes come out as 0, 2 and 4.
        slopes[0] = m[0] - c * dx[0];
        slopes[1] = m[0] + c * dx[0];
        slopes[2] = m[0] + c * (dx[0] + 2.0f * dx[1]);
        return;
    }
    std::vector<float> sub(n, 0.0f), diag(n), super(n, 0.0f);
    // The right-hand side is built in the caller's slopes array, where the solver then leaves the
    // solution.
    float* rhs = slopes;
    const float x20 = x[2] - x[0];
    // The first row demands the same cubic on both sides of x[1], multiplied through by x20 to
    // avoid a division. With unit spacing and y = x it reads 2 * s0 + 4 * s1 = 6, which slopes of
    // 1 satisfy.
    diag[0] = dx[1] * x20;
    super[0] = x20 * x20;
    rhs[0] = m[0] * dx[1] * (2.0f * dx[1] + 3.0f * dx[0]) + dx[0] * dx[0] * m[1];
    // Inner rows make the second derivative continuous at knot i. Unit spacing gives the
    // coefficients 1, 4, 1.
    for (int i = 1; i < n - 1; ++i) {
        sub[i] = dx[i];
        diag[i] = 2.0f * (dx[i - 1] + dx[i]);
        super[i] = dx[i - 1];
        rhs[i] = 3.0f * (dx[i] * m[i - 1] + dx[i - 1] * m[i]);
    }
    // The last row mirrors the first, with the same cubic on both sides of x[n - 2].
    const float xl = x[n - 1] - x[n - 3];
    sub[n - 1] = xl * xl;
    diag[n - 1] = dx[n - 3] * xl;
    rhs[n - 1] = dx[n - 3] * (3.0f * dx[n - 2] + 2.0f * dx[n - 3]) * m[n - 2] + dx[n - 2] * dx[n - 2] * m[n - 3];
    SolveTridiagonal(sub.data(), diag.data(), super.data(), rhs, n);
}

// The interval index only moves forward, so queries must ascend. A query before the first knot
// extends the first piece.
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
        // The coefficients are kept until a query passes the right-hand knot. A query exactly on
        // that knot still uses the current piece, which ends at the knot's value.
        if (!ready || (q > x[a + 1] && a < n - 2)) {
            while (a < n - 2 && q >= x[a + 1]) ++a;
            dx = x[a + 1] - x[a];
            const float d = (y[a + 1] - y[a]) / dx;
            // Coefficients of the cubic in t that meets both end values and both end slopes. With
            // the parabola 0, 1, 4 on the interval from 1 to 2, d is 3, c2 is 1 and c3 is 0, so q
            // = 1.5 yields 1 + 0.5 * (2 + 0.5) = 2.25.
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

// Resampling one axis: knots 0..n-1 and the m query positions i x step, step = (n - 1) / (m - 1)
// rounded to float. The spline system depends only on the knots, so its elimination and the
// interval of every query are worked out once per axis; each line then only sweeps its values
// through them, with the same float operations as SplineSlopes and SplineEvaluate.
class AxisResampler {
public:
    AxisResampler(int n, int m) : m_n(n), m_m(m), m_x(n), m_q(m)
    {
        for (int i = 0; i < n; ++i) m_x[i] = static_cast<float>(i);
        // The last query should land on the last knot: n = 5 and m = 9 give a step of 0.5 and
        // positions 0 to 4. A single query gets step 0 and so samples the first knot.
        const float step = m > 1 ? static_cast<float>(static_cast<double>(n - 1) / (m - 1)) : 0.0f;
        for (int i = 0; i < m; ++i) m_q[i] = static_cast<float>(i) * step;
        // The tables below stay empty in this case, so Resample must branch on the same limit.
        if (n < 4) return;  // small sides go through the general routines
        m_dx.resize(n - 1);
        for (int i = 0; i < n - 1; ++i) m_dx[i] = m_x[i + 1] - m_x[i];
        std::vector<float> sub(n, 0.0f);
        m_diag.resize(n);
        m_super.assign(n, 0.0f);
        // The same matrix rows as in SplineSlopes; the two must change together or the results
        // drift apart.
        const float x20 = m_x[2] - m_x[0];
        m_diag[0] = m_dx[1] * x20;
        m_super[0] = x20 * x20;
        for (int i = 1; i < n - 1; ++i) {
            sub[i] = m_dx[i];
            m_diag[i] = 2.0f * (m_dx[i - 1] + m_dx[i]);
            m_super[i] = m_dx[i - 1];
        }
        const float xl = m_x[n - 1] - m_x[n - 3];
        sub[n - 1] = xl * xl;
        m_diag[n - 1] = m_dx[n - 3] * xl;
        // Each elimination factor is kept so that Resample can replay it on its right-hand sides.
        // Afterwards m_diag holds the eliminated diagonal and not the original one.
        m_w.assign(n, 0.0f);
        for (int i = 1; i < n; ++i) {
            m_w[i] = sub[i] / m_diag[i - 1];
            m_diag[i] -= m_w[i] * m_super[i - 1];
        }
        // The interval of every query, found as SplineEvaluate finds it.
        m_interval.resize(m);
        int a = 0;
        for (int j = 0; j < m; ++j) {
            const float q = m_q[j];
            // j == 0 plays the part of the ready flag in SplineEvaluate.
            if (j == 0 || (q > m_x[a + 1] && a < n - 2))
                while (a < n - 2 && q >= m_x[a + 1]) ++a;
            m_interval[j] = a;
        }
    }

    // Resamples `lanes` independent sequences at once: y holds n knots of `lanes` values each,
    // out receives m rows of `lanes` values. Each lane sees exactly the operations of
    // SplineSlopes and SplineEvaluate, so the result does not depend on how lanes are grouped.
    void Resample(const float* y, float* out, int lanes) const
    {
        const int n = m_n;
        const std::size_t L = static_cast<std::size_t>(lanes);
        if (n < 4) {
            std::vector<float> line(n), slopes(n), r(m_m);
            for (std::size_t l = 0; l < L; ++l) {
                // Values are interleaved by knot: with four lanes, lane 1 of knot 2 is y[9].
                for (int i = 0; i < n; ++i) line[i] = y[i * L + l];
                SplineSlopes(m_x.data(), line.data(), slopes.data(), n);
                SplineEvaluate(m_x.data(), line.data(), slopes.data(), n, m_q.data(), r.data(), m_m);
                for (int j = 0; j < m_m; ++j) out[j * L + l] = r[j];
            }
            return;
        }
        std::vector<float> slopeRows(static_cast<std::size_t>(n) * L), c2(L), c3(L);
        float* s = slopeRows.data();
        const float* dx = m_dx.data();
        const auto row = [L](auto* base, int i) { return base + static_cast<std::size_t>(i) * L; };
        {
            // First right-hand row for every lane, the counterpart of rhs[0] in SplineSlopes.
            const float *y0 = row(y, 0), *y1 = row(y, 1), *y2 = row(y, 2);
            float* r0 = row(s, 0);
            for (std::size_t l = 0; l < L; ++l) {
                const float m0 = (y1[l] - y0[l]) / dx[0], m1 = (y2[l] - y1[l]) / dx[1];
                r0[l] = m0 * dx[1] * (2.0f * dx[1] + 3.0f * dx[0]) + dx[0] * dx[0] * m1;
            }
        }
        for (int i = 1; i < n - 1; ++i) {
            const float *ya = row(y, i - 1), *yb = row(y, i), *yc = row(y, i + 1);
            float* ri = row(s, i);
            for (std::size_t l = 0; l < L; ++l) {
                const float mPrev = (yb[l] - ya[l]) / dx[i - 1], mi = (yc[l] - yb[l]) / dx[i];
                ri[l] = 3.0f * (dx[i] * mPrev + dx[i - 1] * mi);
            }
        }
        {
            const float *ya = row(y, n - 3), *yb = row(y, n - 2), *yc = row(y, n - 1);
            float* rl = row(s, n - 1);
            for (std::size_t l = 0; l < L; ++l) {
                const float mBefore = (yb[l] - ya[l]) / dx[n - 3], mLast = (yc[l] - yb[l]) / dx[n - 2];
                rl[l] = dx[n - 3] * (3.0f * dx[n - 2] + 2.0f * dx[n - 3]) * mLast + dx[n - 2] * dx[n - 2] * mBefore;
            }
        }
        // Forward elimination with the stored factors. Row i - 1 must be finished for all lanes
        // before row i uses it.
        for (int i = 1; i < n; ++i) {
            float* ri = row(s, i);
            const float* rp = row(s, i - 1);
            const float w = m_w[i];
            for (std::size_t l = 0; l < L; ++l) ri[l] -= w * rp[l];
        }
        {
            float* rl = row(s, n - 1);
            for (std::size_t l = 0; l < L; ++l) rl[l] /= m_diag[n - 1];
        }
        // Back substitution runs upwards, turning each row of s from right-hand side into slopes;
        // row i needs the solved row i + 1.
        for (int i = n - 2; i >= 0; --i) {
            float* ri = row(s, i);
            const float* rn = row(s, i + 1);
            const float sup = m_super[i], dg = m_diag[i];
            for (std::size_t l = 0; l < L; ++l) ri[l] = (ri[l] - sup * rn[l]) / dg;
        }

        // No interval has index -1, so the first output row computes c2 and c3. Intervals never go
        // backwards, so each one's coefficients are worked out at most once.
        int current = -1;
        for (int j = 0; j < m_m; ++j) {
            const int a = m_interval[j];
            const float *ya = row(y, a), *sa = row(s, a);
            if (a != current) {
                const float *yb = row(y, a + 1), *sb = row(s, a + 1);
                const float h = m_x[a + 1] - m_x[a];
                for (std::size_t l = 0; l < L; ++l) {
                    const float d = (yb[l] - ya[l]) / h;
                    c2[l] = (3.0f * d - 2.0f * sa[l] - sb[l]) / h;
                    c3[l] = (sa[l] + sb[l] - 2.0f * d) / (h * h);
                }
                current = a;
            }
            const float t = m_q[j] - m_x[a];
            float* o = out + static_cast<std::size_t>(j) * L;
            for (std::size_t l = 0; l < L; ++l) o[l] = ya[l] + t * (sa[l] + t * (c2[l] + t * c3[l]));
        }
    }

private:
    int m_n, m_m;
    std::vector<float> m_x, m_q, m_dx, m_diag, m_super, m_w;
    std::vector<int> m_interval;
};

// Splines can overshoot their knots, so values outside 0..255 are expected here. The range is
// checked before the cast, which is undefined for values an int cannot hold; NaN fails every
// comparison and becomes 0. Fractions are cut off, so 127.9 gives 127.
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
    // The whole source is read here before dst is written, so both may share memory. A pixel
    // 0x80402010 unpacks to 16, 32, 64 and 128.
    for (std::size_t i = 0, n = static_cast<std::size_t>(sw) * sh; i < n; ++i)
        for (int ch = 0; ch < 4; ++ch) source[i * 4 + ch] = static_cast<float>((src[i] >> (8 * ch)) & 0xFF);
    // Rows first: each source row is sw knots of four channels, resampled into dw pixels.
    std::vector<float> rows(static_cast<std::size_t>(dw) * sh * 4);
    const AxisResampler across(sw, dw);
    for (int y = 0; y < sh; ++y)
        across.Resample(source.data() + static_cast<std::size_t>(y) * sw * 4,
                        rows.data() + static_cast<std::size_t>(y) * dw * 4, 4);
    source = {};
    // Then every column at once: sh knots of dw x 4 values each.
    std::vector<float> result(static_cast<std::size_t>(dw) * dh * 4);
    const AxisResampler down(sh, dh);
    // Each channel of each column is its own lane, so a width of 100 makes 400 lanes. The values
    // are still unclamped floats, which keeps overshoot and fractions from the first pass.
    down.Resample(rows.data(), result.data(), dw * 4);
    for (std::size_t i = 0, n = static_cast<std::size_t>(dw) * dh; i < n; ++i) {
        DWORD p = 0;
        for (int ch = 0; ch < 4; ++ch) p |= ClampChannel(result[i * 4 + ch], 8 * ch);
        dst[i] = p;
    }
}
