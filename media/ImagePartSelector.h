#pragma once

// The interactive part of "Load Part of Image": a picture file shown scaled into a square area,
// with a red selection rectangle and eight handles that the user drags. The result is the part
// rectangle in picture pixels. The dialog that embeds it places the preview and forwards its
// paint, left-button and cursor messages.

#include "platform/WinTypes.h"
#include "platform/WinUser.h"

#include <string>

class CDC;
class CWnd;

class CImagePartSelector {
public:
    CImagePartSelector() = default;
    ~CImagePartSelector() { FreeBitmap(); }
    CImagePartSelector(const CImagePartSelector&) = delete;
    CImagePartSelector& operator=(const CImagePartSelector&) = delete;

    // Loads the picture as a preview: at its own size when both sides are smaller than the
    // area, else scaled down by its longer side. A missing file changes nothing and says
    // nothing; an unreadable one tells the user.
    void Load(const std::string& path, SIZE maxSize);
    // The selection follows the part rectangle.
    void UpdateSelection();
    void Draw(CDC* dc);
    // (x, y) relative to the preview: a handle (its index out) or the inside of the selection.
    BOOL HitTest(int x, int y, int& handle) const;
    BOOL OnSetCursor(CWnd* window, int x, int y);
    // Drags the selection or one of its handles with the mouse captured until the left button
    // goes up or the right one down; (x, y) in the window's client coordinates.
    void TrackDrag(UINT flags, CWnd* window, int x, int y);
    void FreeBitmap();

    HBITMAP m_preview = nullptr;
    RECT m_part{};          // picture pixels
    RECT m_previewRect{};   // where the preview is drawn in the dialog's client area
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_previewWidth = 0;
    int m_previewHeight = 0;
    float m_scale = 1.0f;
    RECT m_selection{};     // preview pixels, from the preview's top-left corner

    // The eight handle points of a rectangle: corners clockwise from the top left, then the
    // middles of the top, right, bottom and left edges.
    static void HandlePoints(const RECT& r, POINT points[8]);
    // One mouse step of a drag: moves the whole rectangle (handle -1) or the handle's edges by
    // (dx, dy), normalised, then clipped to the scaled picture.
    void ApplyDrag(RECT& working, int handle, int dx, int dy);
};
