/*
 * Counts an image's pixels by grey level and paints the counts as black bars. RenderBars makes a
 * picture 256 pixels wide at the control's height, and OnPaint stretches it across the client area
 * and frames it. The control keeps its own image and counts it again at each paint, so no stored
 * bins can go stale.
 */
#include "panels/HistogramCtrl.h"

#include "paint/BitmapConvert.h"
#include "panels/CustomControls.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"

#include <algorithm>

BOOL RegisterHistogramCtrl(HINSTANCE)
{
    WNDCLASS wc;
    wc.lpszClassName = "HistogramCtrl";
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.pfnCreateObject = []() -> CWnd* { return new CHistogramCtrl; };
    return RegisterControlClass(wc);
}

BEGIN_MESSAGE_MAP(CHistogramCtrl, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CHistogramCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, "HistogramCtrl", &wc)) RegisterHistogramCtrl(nullptr);
    return CWnd::CreateEx(0, "HistogramCtrl", "", style | WS_CHILD, rect, parent, id);
}

void CHistogramCtrl::SetImage(const CArgbImage& source)
{
    image.Assign(source);
    // Without a window there is nothing to repaint, so the image may be set before Create.
    if (m_hWnd) Invalidate();
}

std::array<int, 256> CHistogramCtrl::GreyHistogram(const CArgbImage& source)
{
    std::array<int, 256> bins{};
    for (std::size_t i = 0; i < source.PixelCount(); ++i) {
        const DWORD p = source.pixels[i];
        const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF), b = static_cast<int>(p & 0xFF);
        // The weights add up to 100, so the result stays within 0 to 255; pure red gives 30 * 255
        // / 100 = 76. Alpha is ignored.
        ++bins[static_cast<std::size_t>(std::clamp((30 * r + 59 * g + 11 * b) / 100, 0, 255))];
    }
    return bins;
}

bool CHistogramCtrl::RenderBars(int height, CArgbImage& out) const
{
    if (image.Width() <= 0 || image.PixelCount() == 0 || height <= 0) return false;
    const auto bins = GreyHistogram(image);
    const int largest = *std::max_element(bins.begin(), bins.end());
    out.Create(RECT{0, 0, 256, height});
    const COLORREF face = GetButtonFaceColor();
    const DWORD faceArgb = 0xFF000000u | (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
    std::fill(out.pixels, out.pixels + out.PixelCount(), faceArgb);
    for (int i = 0; i < 256; ++i) {
        if (bins[i] <= 0 || largest <= 0) continue;
        // Scales to the fullest bin, which reaches the top. With height 100 and a largest count of
        // 400, a count of 100 gives top = 75 and fills rows 75 to 99, while a count of 1 rounds
        // down to no bar. The product is 64-bit because large images could overflow an int.
        const int top = height - static_cast<int>(static_cast<long long>(height) * bins[i] / largest);
        for (int y = std::max(0, top); y < height; ++y) out.pixels[y * 256 + i] = 0xFF000000u;
    }
    return true;
}

void CHistogramCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CArgbImage bars;
    if (!RenderBars(rc.Height(), bars)) return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.Attach(CreateBitmapFromPixels(bars, dc.m_hDC, 1, 0));
    CBitmap* old = mem.SelectObject(&bitmap);
    dc.StretchBlt(rc.left + 6, rc.top, rc.Width() - 12, rc.Height(), &mem, 0, 0, 256, rc.Height(), SRCCOPY);
    // The bitmap is destroyed before mem, so it has to be deselected first.
    mem.SelectObject(old);
    CBrush black(RGB(0, 0, 0));
    CRect frame(rc.left + 6, rc.top, rc.right - 6, rc.bottom);
    dc.FrameRect(&frame, &black);
}
