#include "paint/ChannelSpline.h"

#include "geometry/Spline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The slopes of the channel spline at unit spacing. The first row joins the first two intervals
// into one cubic; the last one only asks the last interval to start without curvature, so the two
// ends are not mirror images (unlike the not-a-knot spline of the pixel resampler).
void ChannelSlopes(const float* y, float* s, int n, std::vector<float>& sub, std::vector<float>& diag,
                   std::vector<float>& super)
{
    sub.assign(n, 0.0f);
    diag.assign(n, 0.0f);
    super.assign(n, 0.0f);
    diag[0] = 2.0f;
    super[0] = 4.0f;
    s[0] = 5.0f * (y[1] - y[0]) + (y[2] - y[1]);
    for (int k = 1; k < n - 1; ++k) {
        sub[k] = 1.0f;
        diag[k] = 4.0f;
        super[k] = 1.0f;
        s[k] = 3.0f * ((y[k] - y[k - 1]) + (y[k + 1] - y[k]));
    }
    sub[n - 1] = 2.0f;
    diag[n - 1] = 1.0f;
    s[n - 1] = 3.0f * (y[n - 1] - y[n - 2]);
    SolveTridiagonal(sub.data(), diag.data(), super.data(), s, n);
}

// Evaluates the channel spline through n samples at m ascending positions.
void InterpolateLine(const float* knots, const float* y, int n, const float* q, float* out, int m,
                     std::vector<float>& slopes, std::vector<float>& a, std::vector<float>& b, std::vector<float>& c)
{
    if (n == 1) {
        std::fill(out, out + m, y[0]);
        return;
    }
    if (n < 4) {
        // Three samples leave the slope system with a zero pivot and two are too few for it:
        // straight lines between the samples.
        for (int j = 0; j < m; ++j) {
            const float p = std::clamp(q[j], 0.0f, static_cast<float>(n - 1));
            const int k = std::min(static_cast<int>(p), n - 2);
            out[j] = y[k] + (p - static_cast<float>(k)) * (y[k + 1] - y[k]);
        }
        return;
    }
    slopes.resize(n);
    ChannelSlopes(y, slopes.data(), n, a, b, c);
    SplineEvaluate(knots, y, slopes.data(), n, q, out, m);
}

float Step(int src, int dst)
{
    if (dst <= 1) return 0.0f;
    return static_cast<float>(static_cast<long double>(src - 1) / static_cast<long double>(dst - 1));
}

}  // namespace

void ResampleChannelSpline(const BYTE* src, BYTE* dst, SIZE srcSize, SIZE dstSize)
{
    const int sw = srcSize.cx, sh = srcSize.cy, dw = dstSize.cx, dh = dstSize.cy;
    if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    const int longest = std::max({sw, sh, dw, dh});
    const float sx = Step(sw, dw), sy = Step(sh, dh);
    std::vector<float> knots(longest), hpos(longest), vpos(longest), line(longest), result(longest);
    for (int i = 0; i < longest; ++i) {
        knots[i] = static_cast<float>(i);
        hpos[i] = static_cast<float>(i) * sx;
        vpos[i] = static_cast<float>(i) * sy;
    }
    std::vector<float> slopes, a, b, c;
    std::vector<float> middle(static_cast<std::size_t>(dw) * sh);
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) line[x] = src[static_cast<std::size_t>(y) * sw + x];
        InterpolateLine(knots.data(), line.data(), sw, hpos.data(), &middle[static_cast<std::size_t>(y) * dw], dw, slopes,
                        a, b, c);
    }
    for (int x = 0; x < dw; ++x) {
        for (int y = 0; y < sh; ++y) line[y] = middle[static_cast<std::size_t>(y) * dw + x];
        InterpolateLine(knots.data(), line.data(), sh, vpos.data(), result.data(), dh, slopes, a, b, c);
        for (int y = 0; y < dh; ++y) {
            const float v = result[y];
            BYTE byte;
            if (!(v > 0.0f))
                byte = 0;
            else if (v >= 255.0f)
                byte = 255;
            else
                byte = static_cast<BYTE>(v);
            dst[static_cast<std::size_t>(y) * dw + x] = byte;
        }
    }
}
