/*
 * Draws a graduated ruler into a bitmap and shows that bitmap in the window. Update stores the
 * origin and zoom; a redraw then goes through OnDraw to Render, where DrawScale takes its ticks
 * from ComputeRulerScale, and Present copies the result out. Mouse moves skip the scale and only
 * invert one line in the finished bitmap. The marker positions therefore describe what is on the
 * current bitmap, and Render resets them whenever it draws a new one.
 */
#include "shell/RulerView.h"

#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Pen.h"
#include "platform/SplitterWnd.h"
#include "shell/RulerSplitter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_DYNCREATE(CRulerView, CView)
IMPLEMENT_DYNCREATE(CRulerCornerView, CView)

BEGIN_MESSAGE_MAP(CRulerView, CView)
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRulerCornerView, CView)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

// Scene units between major ticks, and the subdivisions of a major step.
constexpr double kMajorSteps[] = {1, 2, 5, 10, 25, 50, 100, 250, 500, 1000};
constexpr int kSubdivisions[] = {1, 5, 10, 50, 100};

constexpr BYTE kTrueTypePrecision = 4;
constexpr BYTE kProofQuality = 2;
constexpr BYTE kRomanVariablePitch = 0x10 | 2;
constexpr int kTextSize = 10;
constexpr int kLabelReference = 2048;

} // namespace

// The value is cut to a whole number first. 3000 and -3000 both give "3k", 2500 is not a whole
// thousand and stays "2500", and 1000 stays "1000" because it is below the limit.
std::string RulerLabel(double value)
{
    const int n = static_cast<int>(value);
    const int a = std::abs(n);
    char text[32];
    if (a >= 2000 && n % 1000 == 0)
        std::snprintf(text, sizeof(text), "%dk", a / 1000);
    else
        std::snprintf(text, sizeof(text), "%d", a);
    return text;
}

// Picks a labelled step wide enough for its text, then adds ticks from the finest usable
// subdivision to the major one. At zoom 1 with text size 10, reference 2048 and thickness 16, a
// label needs 82 pixels, so the major step is 100; ticks come every 10, 20 and 100 units with
// lengths 4, 7 and 15.
CRulerScale ComputeRulerScale(int spanStart, int spanEnd, int thickness, int origin, float zoom, int textSize,
                              int reference)
{
    CRulerScale scale;
    // A zoom of 0 or less, or a span without length, has no scale to draw.
    if (!(zoom > 0.0f) || !std::isfinite(zoom) || spanEnd == spanStart) return scale;
    const double lo = (origin + spanStart) / static_cast<double>(zoom);
    const double hi = (origin + spanEnd) / static_cast<double>(zoom);
    if (hi == lo) return scale;
    const double p = (spanEnd - spanStart) / (hi - lo);
    scale.pixelsPerUnit = p;
    // Room is reserved for the digits of reference / zoom, not for those of the values in the
    // span, so the step stays the same while panning. At zoom 1, 2048 has four digits: (4 * 10 +
    // 1) * 2 = 82.
    const int digits = static_cast<int>(std::to_string(static_cast<long long>(std::ceil(reference / zoom))).size());
    const int w = (digits * textSize + 1) * 2;
    scale.labelRoom = w;
    // Stays 1000 when no step in the table is wide enough, as at zoom 0.05, where 1000 units cover
    // just 50 pixels. The labels are thinned out below for that case.
    double major = 1000;
    for (double m : kMajorSteps)
        if (std::fabs(p) * m > w) {
            major = m;
            break;
        }
    scale.majorStep = major;
    const double g = p * major;
    int previous = 0;
    for (int j = 4; j >= 0; --j) {
        const int d = kSubdivisions[j];
        const double step = major / d;
        // Ticks 5 pixels apart or closer would run together, so that subdivision is left out.
        if (std::fabs(p) * step <= 5.0) continue;
        // Each coarser level is at least one pixel longer than the last, even on a very thin
        // ruler. Coarse ticks fall on finer ones and are drawn over them.
        const int length = std::max(previous + 1, thickness / (j + 1) - 1);
        previous = length;
        const double first = std::floor(std::min(lo, hi) / step) * step;
        const double last = std::ceil(std::max(lo, hi) / step) * step;
        for (long k = 0;; ++k) {
            // Multiplying from the first tick, instead of adding the step each time, keeps
            // rounding errors from building up along the ruler.
            const double v = first + static_cast<double>(k) * step;
            if (v > last) break;
            CRulerTick tick;
            tick.value = v;
            tick.length = length;
            tick.q = static_cast<int>(std::floor((v - lo) * p + 0.5000000001));
            if (d == 1) {
                // With text size 10, major ticks more than 60 pixels apart all get labels, those
                // above 30 every second one, and closer ones every fourth. Zero keeps its label in
                // each case.
                if (g > 6 * textSize) tick.labelled = true;
                else if (g > 3 * textSize) tick.labelled = k % 2 == 0 || v == 0;
                else tick.labelled = k % 4 == 0 || v == 0;
            }
            scale.ticks.push_back(tick);
        }
    }
    return scale;
}

CRulerView::CRulerView() = default;
CRulerView::~CRulerView() = default;

int CRulerView::GetMarker() const { return m_orientation ? m_markerX : m_markerY; }

void CRulerView::OnSetFocus(CWnd*)
{
    Default();
    if (CRulerSplitter* splitter = GetRulerSplitter()) splitter->SetActivePane(1, 1);
}

void CRulerView::DrawScale(CDC* dc, int textSize, int left, int top, int right, int bottom, float zoom, int reference)
{
    const bool horizontal = m_orientation != 0;
    const int start = horizontal ? left : top;
    const int end = horizontal ? right : bottom;
    const int thickness = horizontal ? bottom - top : right - left;
    const int origin = horizontal ? m_originX : m_originY;
    const CRulerScale scale = ComputeRulerScale(start, end, thickness, origin, zoom, textSize, reference);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    for (const CRulerTick& tick : scale.ticks) {
        const int at = start + tick.q;
        if (horizontal) {
            dc->MoveTo(at, bottom - tick.length);
            dc->LineTo(at, bottom);
        } else {
            dc->MoveTo(right - tick.length, at);
            dc->LineTo(right, at);
        }
        if (!tick.labelled) continue;
        const std::string text = RulerLabel(tick.value);
        // The text ends at the tick on the horizontal ruler and runs upwards from it on the
        // vertical one. The zero label moves textSize + 1 pixels past its tick, so it can still be
        // read when the project starts at the ruler's edge.
        if (horizontal)
            dc->TextOut(tick.value == 0 ? at + textSize + 1 : at, top, text);
        else
            dc->TextOut(left, tick.value == 0 ? at + textSize + 1 : at, text);
    }
    dc->SelectObject(oldPen);
}

void CRulerView::Render()
{
    CRect rc;
    GetClientRect(&rc);
    // A new drawing has no marker line on it.
    m_markerX = m_markerY = -1;
    CClientDC windowDc(this);
    // The bitmap is kept between drawings and replaced when the client size changes. A side of 0
    // still asks for one pixel, so that there is a bitmap to draw on.
    if (m_image.GetSafeHandle() == nullptr || m_imageWidth != rc.Width() || m_imageHeight != rc.Height()) {
        m_image.DeleteObject();
        m_image.CreateCompatibleBitmap(&windowDc, std::max(1, static_cast<int>(rc.Width())), std::max(1, static_cast<int>(rc.Height())));
        m_imageWidth = rc.Width();
        m_imageHeight = rc.Height();
    }
    CDC memory;
    memory.CreateCompatibleDC(&windowDc);
    CBitmap* oldBitmap = memory.SelectObject(&m_image);
    memory.FillSolidRect(&rc, RGB(255, 255, 255));
    const bool horizontal = m_orientation != 0;
    CFont font;
    font.CreateFont(horizontal ? 12 : 10, 0, horizontal ? 0 : 900, horizontal ? 0 : 900, FW_NORMAL, 0, 0, 0,
                    ANSI_CHARSET, kTrueTypePrecision, 0, kProofQuality, kRomanVariablePitch, "Times New Roman");
    CFont* oldFont = memory.SelectObject(&font);
    memory.SetTextAlign(horizontal ? TA_RIGHT : (TA_LEFT | TA_TOP));
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(RGB(0, 0, 0));
    DrawScale(&memory, kTextSize, rc.left, rc.top, rc.right, rc.bottom, m_zoom, kLabelReference);
    memory.SelectObject(oldFont);
    // A bitmap can be selected into one memory DC at a time, so it must be released here before
    // Present or InvertMarker selects it.
    memory.SelectObject(oldBitmap);
}

void CRulerView::Present(CDC* dc)
{
    if (!m_image.GetSafeHandle()) return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* oldBitmap = memory.SelectObject(&m_image);
    dc->BitBlt(0, 0, m_imageWidth, m_imageHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldBitmap);
}

void CRulerView::OnDraw(CDC* dc)
{
    Render();
    Present(dc);
}

// Inverting the same line twice restores the pixels, so one call draws the marker and a second
// removes it. A position of -1 means there is no line and does nothing.
void CRulerView::InvertMarker(int at)
{
    if (at < 0 || !m_image.GetSafeHandle()) return;
    CClientDC windowDc(this);
    CDC memory;
    memory.CreateCompatibleDC(&windowDc);
    CBitmap* oldBitmap = memory.SelectObject(&m_image);
    if (m_orientation)
        memory.PatBlt(at, 0, 1, m_imageHeight, DSTINVERT);
    else
        memory.PatBlt(0, at, m_imageWidth, 1, DSTINVERT);
    memory.SelectObject(oldBitmap);
}

void CRulerView::Update(int which, int originX, int originY, int x, int y, int unused1, int unused2, float zoom)
{
    m_originX = originX;
    m_originY = originY;
    m_unused1 = unused1;
    m_unused2 = unused2;
    m_zoom = zoom;
    if (!GetSafeHwnd()) return;
    if (which == 3) {
        // The marker lives in the ruler's own picture: the old line is inverted back, the new
        // one inverted, and the picture shown again.
        if (!m_image.GetSafeHandle()) Render();
        int& marker = m_orientation ? m_markerX : m_markerY;
        InvertMarker(marker);
        marker = m_orientation ? x : y;
        InvertMarker(marker);
        CClientDC dc(this);
        Present(&dc);
        return;
    }
    // The named ruler is drawn at once through a client DC, without waiting for a paint message;
    // the other one falls through to the invalidation below.
    if ((which == 2 && m_orientation) || (which == 1 && !m_orientation)) {
        CClientDC dc(this);
        OnDraw(&dc);
        return;
    }
    Invalidate(FALSE);
}

void CRulerCornerView::OnDraw(CDC* dc)
{
    CRect rc;
    GetClientRect(&rc);
    dc->FillSolidRect(&rc, GetSysColor(COLOR_MENU));
}

void CRulerCornerView::OnSetFocus(CWnd*)
{
    Default();
    // The canvas pane stays recorded as the active one even when the corner is given the focus.
    if (CRulerSplitter* splitter = GetRulerSplitter()) splitter->SetActivePane(1, 1);
}
