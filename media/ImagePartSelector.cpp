/*
 * Lets the user pick part of a picture by dragging a rectangle over a scaled preview. Two
 * rectangles describe the same choice: m_part in picture pixels and m_selection in preview pixels,
 * with m_scale converting between them. Load fills m_part and derives m_selection from it; a drag
 * runs the other way, so ApplyDrag changes m_selection and recomputes m_part. Mouse positions
 * arrive in client coordinates and have the corner of m_previewRect subtracted before they reach
 * HitTest. Nothing here sets m_previewRect, so the owner must place it before drawing or hit
 * testing.
 */
#include "media/ImagePartSelector.h"

#include "formfx/FeatureLineEditor.h"
#include "geometry/OverlayDraw.h"
#include "media/ImageFile.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/MessageBox.h"
#include "platform/Wnd.h"
#include "platform/WinUser.h"
#include "geometry/StatusReport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// Rounds to the nearest pixel with halves going away from zero: 5 at scale 0.5 gives 3, and -5
// gives -3.
LONG Scaled(LONG v, float s)
{
    return static_cast<LONG>(std::lround(static_cast<double>(v) * s));
}

RECT ScaleRect(const RECT& r, float s)
{
    return RECT{Scaled(r.left, s), Scaled(r.top, s), Scaled(r.right, s), Scaled(r.bottom, s)};
}

// Swaps crossed edges, so a handle dragged past the opposite edge still leaves left <= right and
// top <= bottom.
void Normalize(RECT& r)
{
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
}

// Each preview pixel takes the picture pixel under its centre.
std::vector<DWORD> ScaleDown(const std::vector<DWORD>& pixels, int w, int h, int pw, int ph)
{
    std::vector<DWORD> out(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph));
    for (int y = 0; y < ph; ++y) {
        // Doubling keeps the half-pixel centre in whole numbers: with h = 600 and ph = 150, row 0
        // takes picture row 600 / 300 = 2 and row 149 takes 299 * 600 / 300 = 598. The long long
        // product keeps large pictures from overflowing int.
        const int sy = std::min(h - 1, static_cast<int>((static_cast<long long>(y) * 2 + 1) * h / (2LL * ph)));
        for (int x = 0; x < pw; ++x) {
            const int sx = std::min(w - 1, static_cast<int>((static_cast<long long>(x) * 2 + 1) * w / (2LL * pw)));
            out[static_cast<std::size_t>(y) * pw + x] = pixels[static_cast<std::size_t>(sy) * w + sx];
        }
    }
    return out;
}

}  // namespace

void CImagePartSelector::HandlePoints(const RECT& r, POINT points[8])
{
    const LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    points[0] = {r.left, r.top};
    points[1] = {r.right, r.top};
    points[2] = {r.right, r.bottom};
    points[3] = {r.left, r.bottom};
    points[4] = {cx, r.top};
    points[5] = {r.right, cy};
    points[6] = {cx, r.bottom};
    points[7] = {r.left, cy};
}

// The handle is cleared after deletion, so Load and the destructor can both call this without
// deleting a bitmap twice.
void CImagePartSelector::FreeBitmap()
{
    if (m_preview) ::DeleteObject(m_preview);
    m_preview = nullptr;
}

void CImagePartSelector::Load(const std::string& path, SIZE maxSize)
{
    FreeBitmap();
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return;
    CImageFile file;
    int left = 0, top = 0, w = 0, h = 0;
    if (!file.Open(path) || !file.GetRect(left, top, w, h) || w < 1 || h < 1) {
        AfxMessageBox(CouldNotReadText(path));
        return;
    }
    // The selection starts as the whole picture; m_selection follows only at the end, once m_scale
    // is known.
    m_part = RECT{0, 0, w, h};
    std::vector<DWORD> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (!file.ReadPixels(pixels.data(), w, h)) {
        AfxMessageBox(path + " cound not load!");
        return;
    }
    m_imageWidth = w;
    m_imageHeight = h;
    // Both sides must be strictly smaller than the area; a picture that just fits takes the
    // scaling branch.
    if (w < maxSize.cx && h < maxSize.cy) {
        m_scale = 1.0f;
        m_previewWidth = w;
        m_previewHeight = h;
        m_preview = CreateDib32(pixels.data(), SIZE{w, h});
    } else {
        // The longer side decides the scale: 800 x 600 in a 200 x 200 area gives 0.25 and a
        // preview of 200 x 150.
        m_scale = h < w ? static_cast<float>(maxSize.cx) / static_cast<float>(w)
                        : static_cast<float>(maxSize.cy) / static_cast<float>(h);
        // Truncation could make a very thin picture vanish: 5000 x 10 at scale 0.04 has a height
        // of 0.4, which becomes 0 and is raised to 1.
        m_previewWidth = std::max(1, static_cast<int>(static_cast<float>(w) * m_scale));
        m_previewHeight = std::max(1, static_cast<int>(static_cast<float>(h) * m_scale));
        const std::vector<DWORD> scaled = ScaleDown(pixels, w, h, m_previewWidth, m_previewHeight);
        m_preview = CreateDib32(scaled.data(), SIZE{m_previewWidth, m_previewHeight});
    }
    file.Close();
    UpdateSelection();
}

void CImagePartSelector::UpdateSelection()
{
    m_selection = ScaleRect(m_part, m_scale);
}

// Composes the picture and selection in a memory bitmap and copies it to the window in one step,
// so repeated drawing during a drag does not flicker.
void CImagePartSelector::Draw(CDC* dc)
{
    if (!dc) return;
    // A margin of 3 pixels on each side leaves room for handles that stick out past the preview's
    // edge. It is why the picture and the selection are shifted by 3 and the final copy starts 3
    // pixels further up and left.
    const int w = m_previewRect.right - m_previewRect.left + 6, h = m_previewRect.bottom - m_previewRect.top + 6;
    if (w <= 6 || h <= 6) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return;
    CBitmap canvas;
    if (!canvas.CreateCompatibleBitmap(dc, w, h)) return;
    CBitmap* oldCanvas = memory.SelectObject(&canvas);
    memory.FillSolidRect(0, 0, w, h, GetSysColor(COLOR_BTNFACE));
    if (m_preview) {
        CDC source;
        if (source.CreateCompatibleDC(dc)) {
            CBitmap* oldSource = source.SelectObject(CBitmap::FromHandle(m_preview));
            memory.BitBlt(3, 3, w - 6, h - 6, &source, 0, 0, SRCCOPY);
            // The preview outlives this temporary DC and must not stay selected in it, or it could
            // not be selected again or deleted.
            source.SelectObject(oldSource);
        }
    }
    if (m_selection.right > m_selection.left && m_selection.bottom > m_selection.top) {
        CRect shown(m_selection);
        shown.OffsetRect(3, 3);
        DrawRectHandlesGDI(shown, &memory);
    }
    dc->BitBlt(m_previewRect.left - 3, m_previewRect.top - 3, w, h, &memory, 0, 0, SRCCOPY);
    // The canvas is destroyed before the memory DC, as it was declared later, so it has to be
    // deselected first.
    memory.SelectObject(oldCanvas);
}

// Handles are tried before the inside, and lower indices first, so on a tiny selection a corner
// wins over an edge middle. TRUE with handle -1 means the inside was hit. Each handle answers from
// 4 pixels before its point to 3 after it.
BOOL CImagePartSelector::HitTest(int x, int y, int& handle) const
{
    handle = -1;
    POINT points[8];
    HandlePoints(m_selection, points);
    for (int i = 0; i < 8; ++i) {
        if (x >= points[i].x - 4 && x < points[i].x + 4 && y >= points[i].y - 4 && y < points[i].y + 4) {
            handle = i;
            return TRUE;
        }
    }
    return x >= m_selection.left && x < m_selection.right && y >= m_selection.top && y < m_selection.bottom;
}

BOOL CImagePartSelector::OnSetCursor(CWnd*, int x, int y)
{
    int handle = -1;
    UINT cursor = IDC_ARROW;
    if (HitTest(x - m_previewRect.left, y - m_previewRect.top, handle)) {
        // Indexed by handle number, so the order must match HandlePoints.
        static const UINT kHandleCursors[8] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW,
                                               IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE};
        cursor = handle >= 0 ? kHandleCursors[handle] : IDC_SIZEALL;
    }
    ::SetCursor(LoadCursor(nullptr, cursor));
    // Reports the message as handled even off the selection, where the arrow has been set.
    return 1;
}

// Both working and m_selection leave here holding the same clipped rectangle, and the next step
// builds on it.
void CImagePartSelector::ApplyDrag(RECT& working, int handle, int dx, int dy)
{
    switch (handle) {
    case -1: working.left += dx; working.right += dx; working.top += dy; working.bottom += dy; break;
    case 0: working.left += dx; working.top += dy; break;
    case 1: working.top += dy; working.right += dx; break;
    case 2: working.right += dx; working.bottom += dy; break;
    case 3: working.bottom += dy; working.left += dx; break;
    case 4: working.top += dy; break;
    case 5: working.right += dx; break;
    case 6: working.bottom += dy; break;
    case 7: working.left += dx; break;
    default: break;
    }
    Normalize(working);
    const RECT image{0, 0, Scaled(m_imageWidth, m_scale), Scaled(m_imageHeight, m_scale)};
    // The clipped rectangle is what goes on: a selection pushed against the edge loses what
    // passed it and does not grow back when moved away.
    CRect clipped;
    clipped.IntersectRect(working, image);
    working = clipped;
    m_selection = clipped;
    // At scale 0.25 a selection edge at 50 becomes picture pixel 200, so one preview pixel of
    // movement shifts the part by four.
    m_part = ScaleRect(m_selection, 1.0f / m_scale);
}

// Runs its own message loop until a button ends the drag. Steps are applied to m_selection and
// m_part as they happen, so ending with the right button keeps the result too.
void CImagePartSelector::TrackDrag(UINT, CWnd* window, int x, int y)
{
    const HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
    int handle = -1;
    if (!hwnd || !HitTest(x - m_previewRect.left, y - m_previewRect.top, handle)) return;
    ::SetCapture(hwnd);
    RECT working = m_selection;
    POINT previous{x - m_previewRect.left, y - m_previewRect.top};
    MSG msg;
    while (NextCaptureMessage(msg, hwnd)) {
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        // Other messages are passed on, so the window keeps working during the drag.
        if (msg.message != WM_MOUSEMOVE) {
            ::DispatchMessage(&msg);
            continue;
        }
        // With the mouse captured, the pointer can be left of or above the window. The cast to
        // short keeps such positions negative: 0xFFF6 is read as -10, not 65526.
        const POINT point{static_cast<short>(LOWORD(msg.lParam)) - m_previewRect.left,
                          static_cast<short>(HIWORD(msg.lParam)) - m_previewRect.top};
        ApplyDrag(working, handle, point.x - previous.x, point.y - previous.y);
        CClientDC dc(window);
        Draw(&dc);
        // ApplyDrag takes the movement since the last step, not since the button went down.
        previous = point;
    }
    // Capture may have passed to another window during the loop; it is released only if still held
    // here.
    if (::GetCapture() == hwnd) ::ReleaseCapture();
}
