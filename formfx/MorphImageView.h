#pragma once

// One picture of the Morpher's panel (template 215) with its feature lines over it, zoomed and
// scrolled by the panel's shared bars. The view owns neither the picture nor the lines.

#include "platform/Dialog.h"
#include "platform/MessageMap.h"
#include "platform/ScrollBar.h"

#include <algorithm>

class CFeatureLineEditor;
class CDC;

// The last position of a bar over 0..maximum showing `page` of it at a time.
inline int LastScrollPosition(int maximum, int page) { return page > 0 ? std::max(maximum - page + 1, 0) : std::max(maximum, 0); }

// An object-refresh undo entry of the scene's current object (nothing without one): the before
// half of an edit of its lines with 0, the after half with 1, so that the pair is one step, or
// none when the lines did not change.
void PushObjectRefreshUndo(int keepRedo);

class CMorphImageView : public CDialog {
public:
    static constexpr int kTemplateId = 215;
    enum Bar : int { kHorizontal = 0, kVertical = 1 };

    CMorphImageView() : CDialog(kTemplateId) {}

    void SetEditor(CFeatureLineEditor* editor);
    CFeatureLineEditor* GetEditor() const { return m_editor; }
    // The picture, not owned; its size fixes the scroll ranges.
    void SetBitmap(HBITMAP bitmap, SIZE size);
    void SetScrollBars(CScrollBar* horizontal, CScrollBar* vertical)
    {
        m_hBar = horizontal;
        m_vBar = vertical;
    }
    // Clamped to 0.25..4.
    void SetZoom(float z);
    void OnScroll(int bar);
    void UpdateScrollBar(int bar);
    void UpdateScrollBars();
    void Paint(CDC* dc);
    void Redraw();
    POINT GetScrollPosition() const { return POINT{m_scrollX, m_scrollY}; }
    // The drawn size: the picture's size times the zoom.
    SIZE DrawnSize() const;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnHitNotify(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()

private:
    CFeatureLineEditor* m_editor = nullptr;
    HBITMAP m_bitmap = nullptr;
    SIZE m_bitmapSize{0, 0};
    int m_scrollX = 0;
    int m_scrollY = 0;
    CScrollBar* m_hBar = nullptr;
    CScrollBar* m_vBar = nullptr;
};
