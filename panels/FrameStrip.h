#pragma once

// The thumbnail strip: every frame of the project as a captioned thumbnail in a grid that wraps
// to the window's width and scrolls vertically. Frames are selected with clicks (Ctrl adds,
// Shift takes a run), moved by dragging, and the strip carries the frame-list edits of the
// frame bar (insert, insert from image files, duplicate, remove, move, reverse), each one undo
// step. The frame list renders the thumbnails; the strip only draws them.

#include "model/SceneObserver.h"
#include "platform/Font.h"
#include "platform/ScrollBar.h"
#include "platform/Wnd.h"

#include <memory>
#include <string>
#include <vector>

class CBmpBtn;
class CDC;
class CFrameList;
class CBitmap;

// Command and control ids of the strip.
constexpr UINT ID_THUMB_SMALL = 1719;
constexpr UINT ID_THUMB_MEDIUM = 1720;
constexpr UINT ID_THUMB_LARGE = 1721;
constexpr UINT ID_STRIP_CLOSE = 492;
constexpr UINT IDC_STRIP_SIZE_BUTTON = 103;
constexpr UINT IDC_STRIP_SCROLLBAR = 102;
constexpr UINT ID_SELECT_ALL_FRAMES = 1731;
constexpr UINT ID_REVERSE_FRAMES = 1728;
constexpr UINT_PTR kStripScrollTimer = 10;
constexpr int kStripRightColumn = 20;
constexpr int kStripCaptionBand = 16;
constexpr COLORREF kStripBackground = RGB(237, 237, 237);

// The grid of the strip for an item area and a thumbnail size, before scrolling.
struct FrameStripLayout {
    int width = 0;      // item area width
    int thumbnail = 64; // thumbnail size setting

    int Columns() const;
    int CellSize() const;
    // The cell of frame i (without its caption band).
    RECT Cell(int index) const;
    // The bottom of the last cell plus the caption band; 0 without frames.
    int ScrollRange(int frameCount) const;
};

// "[%d] %1.2fs" of frame index i with a delay in 1/100 s.
std::string FrameCaption(int index, int delay);

class CFrameStrip : public CWnd {
public:
    CFrameStrip();
    ~CFrameStrip() override;

    BOOL Create(const char* title, const RECT& rect, CWnd* parent, UINT id);

    // The observer's notification (the frame bar calls it too): keeps the current frame in
    // view, updates the scroll range and repaints.
    void OnSceneChanged();
    void SetCurrentAndShow(int index);
    // A project that replaced another is shown as at a start: from the first row, scrolled only
    // as far as the current frame needs.
    void ShowFromTop();
    // The navigator follows the current frame.
    static void RefreshNavigator();
    void SelectAllFrames();
    // count blank frames at the index, with the current frame's info; one undo step when
    // recordUndo is set (tweening inserts without).
    void InsertFrames(int index, int count, int recordUndo);
    // One frame at the index holding an Image object of the file (a GIF file goes to the GIF
    // importer when there is one); an empty clip rectangle takes the whole picture.
    void InsertImageFrames(int index, const std::string& path, const RECT& clip);
    void DuplicateSelectedFrames();
    void RemoveSelectedFrames();
    void MoveSelectedFrames(int offset);
    void ReverseSelectedFrames();

    // Geometry, in client coordinates.
    RECT GetItemArea() const;
    FrameStripLayout GetLayout() const;
    // The first frame whose cell (moved up by the scroll position and with its caption band)
    // holds the point; -1 for none.
    int HitTest(POINT point) const;
    int GetScrollPosition() const { return m_scrollPos; }
    int GetScrollRangeEnd() const { return m_scrollRange; }
    // Sets the position as the scroll bar would, clamped to 0 .. range - page.
    void ScrollTo(int position);
    // Recomputes the range from the frames; a position outside 0 .. range is brought back.
    void UpdateScrollRange();
    // Renders the strip into an image of the item area's size (what painting copies out).
    void DrawItems(CDC* dc, const RECT& area);
    // The thumbnail size menu's choice (64, 80 or 96).
    void SetThumbnailSize(int size);
    bool IsDragArmed() const { return m_dragArmed; }
    bool HasDragImage() const { return m_dragImage != nullptr; }

    CSceneObserver& GetObserver() { return m_observer; }
    CBmpBtn* GetCloseButton() const { return m_closeButton; }
    CBmpBtn* GetSizeButton() const { return m_sizeButton; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnThumbnailSize(UINT id);
    afx_msg void OnClose();
    afx_msg void OnUndo();
    afx_msg void OnRedo();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()

private:
    class CStripObserver : public CSceneObserver {
    public:
        explicit CStripObserver(CFrameStrip& strip) : m_strip(strip) {}
        void OnUpdate() override { m_strip.OnSceneChanged(); }

    private:
        CFrameStrip& m_strip;
    };

    CFrameList* Frames() const;
    int FrameCount() const;
    int PageSize() const;
    // Brings the cell into view when it lies outside the item area.
    void ShowCell(int index, int limit);
    void Repaint();
    void DrawCell(CDC* dc, int index, const RECT& cell, int number, bool fillBand);
    void DrawThumbnail(CDC* dc, int index, const RECT& cell);
    void BuildDragImage();
    void EndDrag();
    void LayoutRightColumn();
    void ShowThumbnailSizeMenu();
    // Runs a frame-list edit with the forced thumbnail refresh on.
    template <class F>
    void WithForcedThumbnails(F&& edit);

    CStripObserver m_observer;
    // The two picture buttons of the right column, owned.
    CBmpBtn* m_sizeButton = nullptr;
    CBmpBtn* m_closeButton = nullptr;
    CScrollBar m_scrollBar;
    CFont m_font;
    // The drag picture, drawn by the strip over its own picture while frames are dragged.
    std::unique_ptr<CBitmap> m_dragImage;
    POINT m_dragImagePos{};
    POINT m_dragCursorPoint{};
    HCURSOR m_savedCursor = nullptr;
    HCURSOR m_dropCursor = nullptr;
    HCURSOR m_noDropCursor = nullptr;
    bool m_dragArmed = false;
    int m_dragSource = -1;
    POINT m_pressPoint{};
    int m_scrollPos = 0;
    int m_scrollRange = 0;
};
