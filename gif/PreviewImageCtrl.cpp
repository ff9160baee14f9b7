/*
 * Composes one frame into m_pixels and paints it from there. Draw calls Compose, which has
 * RebuildBitmap resize the buffer when the frame's bounds changed, then fills in the unreduced and
 * reduced pictures; OnPaint only copies the finished buffer to the window. IndexAt goes the
 * opposite way, from a mouse position to a palette index. It shares PictureOrigin with OnPaint and
 * DrawnRect with Compose, so a change to the layout must keep these in step.
 */
#include "gif/PreviewImageCtrl.h"

#include "geometry/ArgbImage.h"
#include "gif/DibImage.h"
#include "gif/FrameCache.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/DC.h"
#include "platform/GdiObject.h"
#include "platform/ScrollBar.h"

#include <algorithm>
#include <cstring>

namespace {

DWORD WindowBackground()
{
    const COLORREF c = GetSysColor(COLOR_BTNFACE);
    // COLORREF holds red in its low byte while the picture's words hold blue there, so the
    // channels are swapped: 0x00C8D0D4 becomes 0xFFD4D0C8.
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

CFrame* FrameAt(int index)
{
    CScene* scene = FindScene();
    CFrameList* list = scene ? scene->GetFrameList() : nullptr;
    if (!list || index < 0 || index >= list->GetCount()) return nullptr;
    return list->GetAt(index);
}

// The part of the canvas the frame's reduced image covers: its rectangle within the image bounds
// (the first frame always covers the whole canvas).
RECT DrawnRect(const CFrame& frame, int index, const RECT& bounds)
{
    const RECT r = frame.GetInfo().rect;
    if (index == 0 || IsEmptyRect(r)) return bounds;
    RECT out{std::max(r.left, bounds.left), std::max(r.top, bounds.top), std::min(r.right, bounds.right),
             std::min(r.bottom, bounds.bottom)};
    // A frame wholly outside the bounds gets a rectangle of no size, so Compose paints only
    // background and IndexAt finds no pixel.
    if (IsEmptyRect(out)) out = RECT{bounds.left, bounds.top, bounds.left, bounds.top};
    return out;
}

}  // namespace

void CopyRowsToWideDib(const DWORD* source, const RECT& rect, DWORD* dest, int w)
{
    const int width = rect.right - rect.left;
    const int rowLength = 2 * w + kPreviewGap;
    // A negative width would turn into a huge byte count in the memcpy.
    if (width <= 0) return;
    for (int y = rect.top; y < rect.bottom; ++y) {
        // The target row is found by the wide row length, while source moves on by width alone.
        // With w = 100 a row has 204 pixels, so y = 2 and left = 10 start at 418.
        std::memcpy(dest + static_cast<std::size_t>(y) * rowLength + rect.left, source, static_cast<std::size_t>(width) * 4);
        source += width;
    }
}

void CopyUnreducedToDib(const CArgbImage& image, DWORD* dest)
{
    if (!image.pixels) return;
    CopyRowsToWideDib(image.pixels, RECT{0, 0, image.Width(), image.Height()}, dest, image.Width());
}

void ComposeReducedFrame(const CDibImage& image, DWORD* dest, const RECT& frameRect, const RECT& canvas, int rowLength,
                         DWORD background)
{
    const int w = canvas.right - canvas.left;
    DWORD palette[256];
    const int colors = static_cast<int>(std::min<DWORD>(256, image.GetNumColors()));
    // All 256 slots are filled, so any 8-bit index can be looked up; those past the image's colour
    // count show the background. The alpha byte is forced to opaque.
    for (int i = 0; i < 256; ++i) palette[i] = i < colors ? (image.GetPaletteColor(i) & 0x00FFFFFF) | 0xFF000000u : background;
    const LONG imageW = image.GetWidth();
    const LONG imageH = image.GetHeight();
    const int left = std::clamp<int>(frameRect.left, canvas.left, canvas.right) - canvas.left;
    const int right = std::clamp<int>(frameRect.right, canvas.left, canvas.right) - canvas.left;
    for (int y = canvas.top; y < canvas.bottom; ++y) {
        DWORD* row = dest + static_cast<std::size_t>(y - canvas.top) * rowLength;
        if (y < frameRect.top || y >= frameRect.bottom || right <= left) {
            std::fill(row, row + w, background);
            continue;
        }
        std::fill(row, row + left, background);
        std::fill(row + right, row + w, background);
        // The image's rows run bottom-up: its bottom row is the rectangle's last row.
        const LONG iy = frameRect.bottom - 1 - y;
        // An image narrower than the rectangle fills only count pixels; the last fill of the loop
        // covers the rest with background.
        const int count = static_cast<int>(std::min<LONG>(right - left, imageW));
        if (iy < 0 || iy >= imageH || !image.IsValid()) {
            std::fill(row + left, row + right, background);
            continue;
        }
        // At 8 bits a pixel is one byte, so the row is read directly; other depths need
        // GetPixelIndex to unpack each pixel.
        if (image.GetBpp() == 8) {
            const BYTE* src = image.GetBits(iy);
            for (int x = 0; x < count; ++x) row[left + x] = palette[src[x]];
        } else {
            for (int x = 0; x < count; ++x) row[left + x] = palette[image.GetPixelIndex(x, iy)];
        }
        std::fill(row + left + count, row + right, background);
    }
}

BEGIN_MESSAGE_MAP(CPreviewImageCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CPreviewImageCtrl::RebuildBitmap()
{
    // Without a frame the bounds are empty, the buffer ends up empty, and OnPaint returns before
    // drawing.
    CFrame* frame = FrameAt(m_frame);
    const RECT bounds = frame ? frame->GetImageBounds() : RECT{};
    m_frameWidth = std::max<int>(0, bounds.right - bounds.left);
    // A frame 100 pixels wide gives 100, or 204 with the unreduced picture and the gap.
    m_width = m_showUnreduced ? 2 * m_frameWidth + kPreviewGap : m_frameWidth;
    m_height = std::max<int>(0, bounds.bottom - bounds.top);
    m_pixels.assign(static_cast<std::size_t>(m_width) * m_height, 0);
    if (m_showUnreduced) {
        const DWORD gap = WindowBackground();
        for (int y = 0; y < m_height; ++y)
            std::fill_n(m_pixels.begin() + static_cast<std::ptrdiff_t>(y) * m_width + m_frameWidth, kPreviewGap, gap);
    }
    // The flag starts at 1 and is cleared below, so at most one rebuild asks for the window
    // background to be erased.
    if (m_clearBackground && GetSafeHwnd()) Invalidate(TRUE);
    m_clearBackground = 0;
}

void CPreviewImageCtrl::Compose()
{
    CFrame* frame = FrameAt(m_frame);
    if (!frame) return;
    const RECT bounds = frame->GetImageBounds();
    // Only the frame's size is compared. A change through SetShowUnreduced alters the buffer's
    // width without showing up here, so it needs a RebuildBitmap before the next Compose.
    if (bounds.right - bounds.left != m_frameWidth || bounds.bottom - bounds.top != m_height) RebuildBitmap();
    if (m_pixels.empty()) return;
    if (m_showUnreduced) {
        // An export lets go of the renderings it reduced: the one shown here is drawn again.
        if (!frame->GetArgbImage())
            if (CScene* scene = FindScene(); scene && scene->GetFrameList()) scene->GetFrameList()->RenderFrame(m_frame);
        // The copy derives its row length from the image's own width, so an image of another size
        // would not fit the buffer's rows.
        if (CArgbImage* argb = frame->GetArgbImage(); argb && argb->Width() == m_frameWidth && argb->Height() == m_height)
            CopyUnreducedToDib(*argb, m_pixels.data());
    }
    CDibImage* reduced = frame->GetCache() ? frame->GetCache()->GetPalImage() : nullptr;
    CScene* scene = FindScene();
    const DWORD background = scene ? scene->GetProjectSet().fillColor | 0xFF000000u : 0xFF000000u;
    // The reduced picture starts after the unreduced one and the gap, at column 104 for a 100
    // pixel frame, but its rows are still m_width apart.
    DWORD* target = m_pixels.data() + (m_showUnreduced ? m_frameWidth + kPreviewGap : 0);
    if (reduced) {
        ComposeReducedFrame(*reduced, target, DrawnRect(*frame, m_frame, bounds), bounds, m_width, background);
    } else {
        for (int y = 0; y < m_height; ++y) std::fill_n(target + static_cast<std::ptrdiff_t>(y) * m_width, m_frameWidth, background);
    }
}

POINT CPreviewImageCtrl::PictureOrigin() const
{
    CRect client;
    if (GetSafeHwnd()) GetClientRect(&client);
    POINT p;
    // Each axis is decided by itself. A 204 pixel picture in a 300 pixel client starts at 48; in a
    // 150 pixel client scrolled by 30 it starts at -30.
    p.x = m_width < client.Width() ? (client.Width() - m_width) / 2 : -m_scrollX;
    p.y = m_height < client.Height() ? (client.Height() - m_height) / 2 : -m_scrollY;
    return p;
}

int CPreviewImageCtrl::IndexAt(int x, int y) const
{
    const POINT origin = PictureOrigin();
    const int left = origin.x + (m_showUnreduced ? m_frameWidth + kPreviewGap : 0);
    const int top = origin.y;
    if (x < left || x >= left + m_frameWidth || y < top || y >= top + m_height) return -1;
    CFrame* frame = FrameAt(m_frame);
    CDibImage* reduced = frame && frame->GetCache() ? frame->GetCache()->GetPalImage() : nullptr;
    if (!reduced) return -1;
    const RECT bounds = frame->GetImageBounds();
    const RECT drawn = DrawnRect(*frame, m_frame, bounds);
    // Canvas point under the mouse, then the image pixel (rows bottom-up) inside the frame.
    const LONG cx = bounds.left + (x - left);
    const LONG cy = bounds.top + (y - top);
    if (cx < drawn.left || cx >= drawn.right || cy < drawn.top || cy >= drawn.bottom) return -1;
    // With drawn from (20, 10) to (80, 60), canvas point (25, 59) is image column 5, row 0.
    const LONG ix = cx - drawn.left;
    const LONG iy = drawn.bottom - 1 - cy;
    if (ix >= reduced->GetWidth() || iy < 0 || iy >= reduced->GetHeight()) return -1;
    return reduced->GetPixelIndex(ix, iy);
}

void CPreviewImageCtrl::Draw()
{
    Compose();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CPreviewImageCtrl::OnPaint()
{
    CPaintDC dc(this);
    if (m_pixels.empty()) return;
    BITMAPINFO info{};
    info.bmiHeader.biWidth = m_width;
    // A negative height marks the rows as top-down, the order in which m_pixels holds them.
    info.bmiHeader.biHeight = -m_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const POINT origin = PictureOrigin();
    SetDIBitsToDevice(dc.GetSafeHdc(), origin.x, origin.y, static_cast<DWORD>(m_width), static_cast<DWORD>(m_height), 0,
                      0, 0, static_cast<UINT>(m_height), m_pixels.data(), &info, DIB_RGB_COLORS);
}

void CPreviewImageCtrl::OnMouseMove(UINT, CPoint point)
{
    // Sent for -1 as well, so the parent also learns when the mouse is over no reduced pixel.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_PREVIEW_PALETTE_INDEX, 0, IndexAt(point.x, point.y));
}

void CPreviewImageCtrl::OnSize(UINT, int, int)
{
    // The rebuild clears the pixels, so Compose has to follow it.
    RebuildBitmap();
    Compose();
}

void CPreviewImageCtrl::UpdateScrollBar(bool vertical, CScrollBar* bar)
{
    CRect client;
    if (GetSafeHwnd()) GetClientRect(&client);
    const int total = vertical ? m_height : m_width;
    const int page = vertical ? client.Height() : client.Width();
    // A reference, so the corrections below change the stored scroll position that PictureOrigin
    // uses, even when there is no bar to update. A picture that fits goes back to offset 0.
    int& offset = vertical ? m_scrollY : m_scrollX;
    if (page >= total) offset = 0;
    offset = std::clamp(offset, 0, std::max(0, total));
    if (!bar || !bar->GetSafeHwnd()) return;
    bar->EnableWindow(page < total);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = total;
    info.nPage = static_cast<UINT>(std::max(0, page));
    info.nPos = offset;
    bar->SetScrollInfo(&info, TRUE);
}
