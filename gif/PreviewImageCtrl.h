#pragma once

// The picture area of the download preview: one frame at 1:1 as the GIF export writes it (the
// reduced paletted image at its frame offset over the project's background colour), optionally
// with the unreduced rendering of the same frame to its left. It keeps its own 32-bit top-down
// picture, scrolls when the picture is larger than the control and tells its parent which
// palette index lies under the mouse.

#include "platform/Wnd.h"

#include <vector>

class CArgbImage;
class CDibImage;
class CScrollBar;

// Message to the parent: lParam = palette index under the mouse (0..255) or -1.
constexpr UINT WM_PREVIEW_PALETTE_INDEX = WM_USER + 256;
// Columns between the unreduced and the reduced picture.
constexpr int kPreviewGap = 4;

// Copies rect's rows, back to back in source, into dest at (left, top); dest rows are
// 2w + 4 pixels long.
void CopyRowsToWideDib(const DWORD* source, const RECT& rect, DWORD* dest, int w);
// The whole image into the left part of a picture w = its width wide.
void CopyUnreducedToDib(const CArgbImage& image, DWORD* dest);
// The reduced frame into the canvas area of dest (rowLength pixels a row, the area's top-left at
// canvas.left, canvas.top): background outside the frame rectangle, the image's palette colours
// inside it, the image's bottom row on the rectangle's last row.
void ComposeReducedFrame(const CDibImage& image, DWORD* dest, const RECT& frameRect, const RECT& canvas, int rowLength,
                         DWORD background);

class CPreviewImageCtrl : public CWnd {
public:
    CPreviewImageCtrl() = default;
    ~CPreviewImageCtrl() override = default;

    void SetFrame(int index) { m_frame = index; }
    int GetFrame() const { return m_frame; }
    void SetShowUnreduced(int flag) { m_showUnreduced = flag; }
    int GetShowUnreduced() const { return m_showUnreduced; }
    // Sizes the picture to the frame's image bounds.
    void RebuildBitmap();
    // Composes the picture and paints it.
    void Draw();
    void Compose();
    void UpdateScrollBar(bool vertical, CScrollBar* bar);
    void SetScrollOffsets(int x, int y)
    {
        m_scrollX = x;
        m_scrollY = y;
    }
    int GetScrollX() const { return m_scrollX; }
    int GetScrollY() const { return m_scrollY; }

    // The picture: width w or 2w + 4, height h, 0xAARRGGBB words, top row first.
    int PictureWidth() const { return m_width; }
    int PictureHeight() const { return m_height; }
    const std::vector<DWORD>& Pixels() const { return m_pixels; }
    // Where the picture's top-left lands in the client area: centred when smaller, else moved
    // by the scroll offset.
    POINT PictureOrigin() const;
    // The palette index under the client point, -1 outside the reduced part.
    int IndexAt(int x, int y) const;

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    int m_frame = 0;
    int m_showUnreduced = 1;
    int m_clearBackground = 1;
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_frameWidth = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<DWORD> m_pixels;
};
