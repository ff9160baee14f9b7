/*
 * Cuts a subject out of a picture by scaling its alpha, guided by an inner and an outer outline.
 * ExtractByMatting paints both outlines into label maps, keeps what the inner one covers and
 * clears what lies beyond the outer one. For each pixel between them it samples background and
 * foreground colours near the closest outline points and estimates the coverage from them.
 * Messages are dispatched between rows, so other handlers can run during an extraction;
 * IsMattingRunning tells them so. The progress pointer and depth counter are plain globals without
 * locking.
 */
#include "imagefx/Matting.h"

#include "geometry/GeometryRoutines.h"
#include "geometry/KeyState.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Not owned. It is called during the whole run, so it must stay alive until then or be replaced
// through SetMattingProgress; null means no reports.
CMattingProgress* g_progress = nullptr;
// A count, not a flag: if a dispatched message starts a second extraction, its end must not mark
// the outer one as finished.
int g_mattingDepth = 0;

// Raises the depth for its lifetime, so every way out of the extraction lowers it again.
class CMattingScope {
public:
    CMattingScope() { ++g_mattingDepth; }
    ~CMattingScope() { --g_mattingDepth; }
    CMattingScope(const CMattingScope&) = delete;
    CMattingScope& operator=(const CMattingScope&) = delete;
};

constexpr DWORD kInner = 0x00FF0000u;
constexpr DWORD kOuter = 0x0000FF00u;
// Its square is the 100 that ExtractByMatting passes to WeightedMeanColor as the squared distance
// limit; keep them in step.
constexpr float kSampleRadius = 10.0f;

// Bresenham line with both end points included; a step may move along both axes. From (0,0) to
// (2,1) it sets (0,0), (1,1) and (2,1). Each pixel is clipped by itself, so end points may lie
// outside the map.
void PlotLine(POINT a, POINT b, DWORD* map, int width, int height, DWORD value)
{
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (a.x >= 0 && a.y >= 0 && a.x < width && a.y < height)
            map[static_cast<std::size_t>(a.y) * width + a.x] = value;
        if (a.x == b.x && a.y == b.y) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            a.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            a.y += sy;
        }
    }
}

// Right and bottom are exclusive: around (50, 50) the window covers 40 to 59 both ways. For a
// point far outside the picture the clamping leaves right <= left or bottom <= top, which callers
// must test for.
RECT SampleWindow(const CFPoint& n, int width, int height)
{
    RECT r{static_cast<LONG>(n.x - kSampleRadius + 0.5f), static_cast<LONG>(n.y - kSampleRadius + 0.5f),
           static_cast<LONG>(n.x + kSampleRadius + 0.5f), static_cast<LONG>(n.y + kSampleRadius + 0.5f)};
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, width);
    r.bottom = std::min<LONG>(r.bottom, height);
    return r;
}

bool EscapePressed() { return IsPathKeyDown(VK_ESCAPE); }

void PumpMessages()
{
    MSG msg;
    while (NextLoopMessage(msg, LoopWait::NoWait)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

} // namespace

void SetMattingProgress(CMattingProgress* progress) { g_progress = progress; }

bool IsMattingRunning() { return g_mattingDepth > 0; }

// Only sets pixels, so the caller clears the map first; it must hold width * height entries. The
// last point joins the first, and a single point paints one pixel.
void PaintPolygonMap(const CPointArray& polygon, DWORD* map, int width, int height, DWORD value)
{
    const int n = polygon.GetSize();
    if (n == 0) return;
    // Alternate rule at pixel centres, row by row.
    std::vector<float> xs;
    for (int y = 0; y < height; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        xs.clear();
        for (int i = 0; i < n; ++i) {
            const POINT& a = polygon[i];
            const POINT& b = polygon[(i + 1) % n];
            const float ay = static_cast<float>(a.y), by = static_cast<float>(b.y);
            // Skips edges that do not cross this row's centre line. Horizontal edges always fall
            // here, so by - ay is never zero below.
            if ((ay <= cy) == (by <= cy)) continue;
            xs.push_back(static_cast<float>(a.x) + (cy - ay) * static_cast<float>(b.x - a.x) / (by - ay));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
            // A pixel belongs to the span when its centre does: crossings at 2.0 and 5.0 fill
            // pixels 2, 3 and 4.
            const int x0 = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5f)));
            const int x1 = std::min(width, static_cast<int>(std::ceil(xs[k + 1] - 0.5f)));
            for (int x = x0; x < x1; ++x) map[static_cast<std::size_t>(y) * width + x] = value;
        }
    }
    // The outline's own pixels count as inside.
    for (int i = 0; i < n; ++i) PlotLine(polygon[i], polygon[(i + 1) % n], map, width, height, value);
}

// Compares squared distances over all edges, the closing one first; on a tie the earlier edge
// wins. Fewer than two points give (0, 0).
CFPoint FindNearestOutlinePoint(const CFPointArray& polygon, const CFPoint& p)
{
    const int n = polygon.GetSize();
    CFPoint best(0.0f, 0.0f);
    if (n < 2) return best;
    float bestDist = 0.0f;
    bool first = true;
    auto consider = [&](const CFPoint& a, const CFPoint& b) {
        CFPoint q;
        ClosestPointOnSegment(p, a, b, q);
        const float d = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
        if (first || d < bestDist) {
            best = q;
            bestDist = d;
            first = false;
        }
    };
    consider(polygon[n - 1], polygon[0]);
    for (int i = 0; i + 1 < n; ++i) consider(polygon[i], polygon[i + 1]);
    return best;
}

// Averages the pixels that carry the label value and lie within squared distance c of centre. The
// window must already be clipped to the picture, since indices are not checked here.
void WeightedMeanColor(const RECT& window, const DWORD* labels, DWORD value, const DWORD* pixels, int width,
                       const CFPoint& centre, float c, float& r, float& g, float& b)
{
    float sr = 0, sg = 0, sb = 0, sw = 0;
    const float norm = 1.0f / std::sqrt(2.0f * 3.14159265f);
    for (int y = window.top; y < window.bottom; ++y)
        for (int x = window.left; x < window.right; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (labels[i] != value) continue;
            const float dx = static_cast<float>(x) - centre.x, dy = static_cast<float>(y) - centre.y;
            const float d2 = dx * dx + dy * dy;
            if (d2 > c) continue;
            const float w = std::exp(d2 / (2.0f * c)) * norm;
            const DWORD px = pixels[i];
            sr += w * static_cast<float>((px >> 16) & 0xFF);
            sg += w * static_cast<float>((px >> 8) & 0xFF);
            sb += w * static_cast<float>(px & 0xFF);
            sw += w;
        }
    // No labelled pixel was in reach: plain green is returned instead of dividing by zero.
    if (sw <= 0.0f) {
        r = 0.0f;
        g = 255.0f;
        b = 0.0f;
        return;
    }
    r = sr / sw;
    g = sg / sw;
    b = sb / sw;
}

// Turns the channels into shares of their sum, in place, and returns a weighted sum of those
// shares. (200, 100, 100) and (100, 50, 50) both become (0.5, 0.25, 0.25) and return the same
// value. Near-black input is left undivided.
float NormalizeChromaticity(float& r, float& g, float& b)
{
    const float sum = r + g + b;
    if (sum > 0.001f) {
        r /= sum;
        g /= sum;
        b /= sum;
    }
    return 0.114f * r + 0.588f * g + 0.298f * b;
}

// Returns 0 when Escape stopped the run, otherwise 1, also when there is no picture to work on.
// The picture's buffer must stay in place throughout, because px is held while messages are
// dispatched.
int ExtractByMatting(const CPointArray& inner, const CPointArray& outer, CArgbImage& picture)
{
    const int w = picture.Width(), h = picture.Height();
    if (w <= 0 || h <= 0 || !picture.pixels) return 1;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<DWORD> innerMap(count, 0), outerMap(count, 0), labels(count, 0);
    PaintPolygonMap(inner, innerMap.data(), w, h, kInner);
    PaintPolygonMap(outer, outerMap.data(), w, h, kOuter);
    // The sense flips here: in labels, kOuter marks pixels outside the outer outline, the known
    // background, while in outerMap it marks those inside.
    for (std::size_t i = 0; i < count; ++i) labels[i] = outerMap[i] != kOuter ? kOuter : 0u;
    CFPointArray innerF, outerF;
    for (const POINT& p : inner) innerF.Add(CFPoint(p));
    for (const POINT& p : outer) outerF.Add(CFPoint(p));
    std::vector<BYTE> matte(count, 0);
    const CMattingScope running;

    if (g_progress) {
        g_progress->SetRange(0, h);
        g_progress->SetText("Matting Process,Press [ESC] to Stop Process");
    }
    const DWORD* px = picture.pixels;
    bool stopped = false;
    for (int y = 0; y < h && !stopped; ++y) {
        if (g_progress) g_progress->SetPos(y);
        PumpMessages();
        if (EscapePressed()) {
            stopped = true;
            break;
        }
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            // Tested first, so the inner outline wins even where it reaches beyond the outer one.
            if (innerMap[i] == kInner) {
                matte[i] = 255;
                continue;
            }
            if (outerMap[i] != kOuter) continue;
            const CFPoint here(static_cast<float>(x), static_cast<float>(y));
            float rc = static_cast<float>((px[i] >> 16) & 0xFF), gc = static_cast<float>((px[i] >> 8) & 0xFF),
                  bc = static_cast<float>(px[i] & 0xFF);
            const float ic = NormalizeChromaticity(rc, gc, bc);

            const CFPoint nb = FindNearestOutlinePoint(outerF, here);
            const RECT wb = SampleWindow(nb, w, h);
            if (wb.right <= wb.left || wb.bottom <= wb.top) continue;  // matte 0
            float rb, gb, bb;
            WeightedMeanColor(wb, labels.data(), kOuter, px, w, nb, 100.0f, rb, gb, bb);
            const float ib = NormalizeChromaticity(rb, gb, bb);

            const CFPoint nf = FindNearestOutlinePoint(innerF, here);
            const RECT wf = SampleWindow(nf, w, h);
            // No foreground window inside the picture: the pixel is kept whole.
            if (wf.right <= wf.left || wf.bottom <= wf.top) {
                matte[i] = 255;
                continue;
            }
            float rf, gf, bf;
            WeightedMeanColor(wf, innerMap.data(), kInner, px, w, nf, 100.0f, rf, gf, bf);
            const float iF = NormalizeChromaticity(rf, gf, bf);

            const float fr = rf - rb, fg = gf - gb, fb = bf - bb;
            float m = fr * fr + fg * fg + fb * fb;
            if (std::fabs(m) <= 1e-8f) m = 1.0f;
            // Projects the pixel onto the line from background to foreground colour. In one
            // channel, background 0.2, foreground 0.6 and pixel 0.5 give 0.75.
            const float aCol = std::clamp(((rc - rb) * fr + (gc - gb) * fg + (bc - bb) * fb) / m, 0.0f, 1.0f);
            float aInt;
            // Equal brightness would divide by zero, so only the sign of the difference decides.
            if (iF == ib)
                aInt = ic - ib > 0.0f ? 1.0f : 0.0f;
            else
                aInt = std::clamp((ic - ib) / (iF - ib), 0.0f, 1.0f);
            const float dist = std::sqrt(fr * fr + fg * fg + fb * fb);
            const float u = dist * dist * dist;
            const float ratio = std::max(iF, ib) > 0.0f ? std::min(iF, ib) / std::max(iF, ib) : 0.0f;
            const float v = ratio * ratio * ratio;
            float X = 1.0f, Y = 0.0f;
            // X weighs the brightness estimate and Y the colour one. With ratio 1, a colour
            // distance of 0.1 gives X = 3.125 and Y = 11, so colour leads; at 0.01 X is 128 and Y
            // about 3, so brightness does. Below the limits brightness decides alone, which also
            // avoids dividing by a vanishing u or v.
            if (dist > 0.0001f && ratio > 0.0001f) {
                Y = 3.0f * v + 8000.0f * u;
                X = 3.0f / v + 0.000125f / u;
            }
            const float a = (X * aInt + Y * aCol) / (X + Y);
            matte[i] = a > 1.0f ? 255 : a >= 0.0f ? static_cast<BYTE>(255.0f * a) : 0;
        }
    }
    if (g_progress) g_progress->SetPos(0);
    // Stopping keeps the picture whole: the matte is applied only once every row is done.
    if (stopped) return 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Scales the existing alpha, so transparent pixels stay transparent: alpha 255 with matte
        // 128 gives 127. The colour bits are kept.
        const DWORD a = ((picture.pixels[i] >> 24) * matte[i]) >> 8;
        picture.pixels[i] = (picture.pixels[i] & 0x00FFFFFFu) | (a << 24);
    }
    return 1;
}
