/*
 * Converts between frames and pixels and draws the time ruler with the current-frame marker.
 * CTimeScale works from the scale, scroll offset, marker position and rectangle last passed to
 * Set, so Set has to come before Draw or GetMarkerRect. Draw picks tick spacing from the zoom, so
 * labels keep their distance at each scale.
 */
#include "panels/TimeScale.h"

#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "platform/Pen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int FrameToX(int frame, int scale)
{
    // Keeps a scale of zero from dividing by zero.
    if (scale < 1) scale = 1;
    return frame * 160 / scale / 8 + 20;
}

int XToFrame(int x, int scale)
{
    // Truncation can lose a frame on the way back: at scale 3 frame 7 lies at x = 66, and x = 66
    // gives 46 * 24 / 160 = 6.
    return (x - 20) * scale * 8 / 160;
}

std::string TimeScaleLabel(int value)
{
    // The sign is dropped, so -500 reads "500". 1000 and 2500 are written out in full, 2000
    // becomes "2k".
    const int magnitude = std::abs(value);
    char text[32];
    if (magnitude >= 2000 && magnitude % 1000 == 0) std::snprintf(text, sizeof(text), "%dk", magnitude / 1000);
    else std::snprintf(text, sizeof(text), "%d", magnitude);
    return text;
}

// Uses the same formula as DrawTicks with a character width of 12. At scale 2 a frame takes 10
// pixels, 30000 / 10 has four digits, and the result is 2 * (12 * 4 + 1) = 98.
int TimeScaleLabelSpacing(int scale)
{
    // Wide enough for the largest value the ruler could show at this zoom (30000 frames).
    const double unit = 160.0 / std::clamp(scale, 1, 16) * 0.125;
    char digits[32];
    const int d = std::snprintf(digits, sizeof(digits), "%d", static_cast<int>(std::ceil(30000 / unit)));
    return 2 * (12 * d + 1);
}

CTimeScale::CTimeScale()
{
    if (!m_font.CreateFont(12, 4, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, kOutlinePrecision, kDefaultClipPrecision,
                           kAntialiasedQuality, kDefaultPitch, "Arial"))
        AfxMessageBox("error");
}

void CTimeScale::Set(int newScale, int newScrollX, int newCurrentX, const RECT& newRect)
{
    scale = std::clamp(newScale, 1, 16);
    scrollX = newScrollX;
    currentX = newCurrentX;
    rect = newRect;
}

// 16 pixels wide and 8 high, centred on the current-frame line after scrolling.
RECT CTimeScale::GetMarkerRect() const
{
    const int x = currentX - scrollX;
    return RECT{x - 8, rect.top, x + 8, rect.top + 8};
}

void CTimeScale::Draw(CDC* dc)
{
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&black);
    CFont* oldFont = dc->SelectObject(&m_font);
    dc->SetTextColor(RGB(0, 0, 0));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    DrawTicks(dc, 12, 0, rect.right, rect.bottom - 14, rect.bottom, 160.0 / scale * 0.125, 30000);
    const int x = currentX - scrollX;
    dc->MoveTo(x, 4);
    dc->LineTo(x, rect.bottom);
    DrawMarker(dc, x - 8, 0, x + 8, 8);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

void CTimeScale::DrawTicks(CDC* dc, int c, int x0, int x1, int y0, int y1, double u, int largest)
{
    m_lastTicks = 0;
    const double o = (x0 + scrollX) / u;
    const double m = (x1 + scrollX) / u;
    // A ruler of no width shows no frames; going on would divide by zero below.
    if (m - o == 0) return;
    const double p = (x1 - x0) / (m - o);
    const double a = std::fabs(p);
    char digits[32];
    const int d = std::snprintf(digits, sizeof(digits), "%d", static_cast<int>(std::ceil(largest / u)));
    const double minSpacing = 2.0 * (c * d + 1);
    static const int majors[] = {1, 2, 5, 10, 25, 50, 100, 250, 500, 1000};
    static const int divisions[] = {1, 5, 10, 50, 100};
    // Takes the smallest major step wider than the label spacing, or 1000 if none is. At scale 2 a
    // frame is 10 pixels and the spacing 98, so a major step is 10 frames, 100 pixels.
    int w = 9;
    for (int i = 0; i < 10; ++i)
        if (a * majors[i] > minSpacing) {
            w = i;
            break;
        }
    int n = 0;
    const double lo = std::min(o, m), hi = std::max(o, m);
    // Goes from the finest division to the major ticks and skips those 5 pixels apart or less. At
    // scale 2 steps of 1, 2 and 10 frames remain, with ticks 3, 6 and 13 pixels long; longer ticks
    // cover shorter ones at the same x.
    for (int i = 4; i >= 0; --i) {
        const double step = static_cast<double>(majors[w]) / divisions[i];
        if (!(a * step > 5)) continue;
        n = std::max(n + 1, 14 / (i + 1) - 1);
        // Starting on a multiple of the step keeps ticks on round values while scrolling.
        const double start = std::floor(lo / step) * step;
        const double end = std::ceil(hi / step) * step;
        const double q = p * step;
        // A guard against a band so wide that its ticks could not be drawn in any time.
        for (long k = 0; k < 100000; ++k) {
            const double v = start + k * step;
            if (v > end) break;
            const int X = static_cast<int>(std::floor((v - o) * p + 0.5000000001));
            dc->MoveTo(X + 20, y1 - n);
            dc->LineTo(X + 20, y1);
            ++m_lastTicks;
            if (i != 0) continue;
            // Major ticks over 72 pixels apart are all labelled; closer ones get every second or
            // fourth label, and zero is labelled regardless.
            const bool label = q > 6 * c || ((k % 2 == 0 || v == 0) && (q > 3 * c || k % 4 == 0 || v == 0));
            if (label) dc->TextOut(X + 22, y0, TimeScaleLabel(static_cast<int>(v)));
        }
    }
}

void CTimeScale::DrawMarker(CDC* dc, int l, int t, int r, int b)
{
    const int m = (l + r) / 2;
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen grey(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
    CPen light(PS_SOLID, 1, RGB(0xC0, 0xC0, 0xC0));
    CPen* old = dc->SelectObject(&black);
    dc->MoveTo(l, t);
    dc->LineTo(m, b);
    dc->LineTo(r + 1, t - 1);
    dc->SelectObject(&white);
    dc->MoveTo(r - 2, t);
    dc->LineTo(l + 1, t);
    dc->LineTo(m, b - 1);
    dc->SelectObject(&grey);
    dc->MoveTo(r - 1, t);
    dc->LineTo(m - 1, b);
    dc->SelectObject(&light);
    // Fills the triangle row by row, each row one pixel shorter at both ends; LineTo leaves out
    // its end pixel.
    for (int y = t + 1; y < b - 1; ++y) {
        const int k = y - (t + 1);
        dc->MoveTo(l + 3 + k, y);
        dc->LineTo(r - 2 - k, y);
    }
    dc->SelectObject(old);
}
