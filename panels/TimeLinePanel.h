#pragma once

// The timeline panel: the child dialog in the frame bar's splitter that holds the object list on
// the left, a sizing grip, the timeline window in the middle and, on the right, the close and
// zoom buttons over a vertical scroll bar that both panes share. It keeps their vertical offsets
// equal, zooms the timeline and maps keys pressed anywhere inside it to timeline commands.

#include "model/SceneObserver.h"
#include "panels/ObjectListWnd.h"
#include "panels/TimeLineWnd.h"
#include "platform/Button.h"
#include "platform/Dialog.h"
#include "platform/MessageMap.h"

constexpr UINT WM_GRIP_MOVED = WM_USER + 10;
constexpr UINT WM_CONTENT_HEIGHT = WM_USER + 2;

// The vertical bar between the two panes; dragging it moves the border between them.
class CSizeGripButton : public CButton {
public:
    // Where a drag that ends at the mouse x would leave the grip, the pointer being held inside
    // the parent less 5 pixels on each side. Returns the horizontal movement.
    static int ClampedMove(int pressX, int mouseX, int parentWidth);

protected:
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CTimeLinePanel : public CDialog {
public:
    CTimeLinePanel();
    ~CTimeLinePanel() override;

    BOOL Create(CWnd* parent);
    void Layout();
    void SetVScroll(int contentHeight, BOOL redraw);
    void Zoom(int in);
    int GetVScroll() const { return m_vScroll; }
    CObjectListWnd& GetObjectList() { return m_objectList; }
    CTimeLineWnd& GetTimeLine() { return m_timeLine; }
    CSizeGripButton& GetGrip() { return m_grip; }
    // Where the timeline sends the frame notification while its marker is dragged: the frame bar
    // (the panel's owner) unless another window was named.
    void SetFrameNotifyTarget(CWnd* target) { m_frameTarget = target; }
    CWnd* GetFrameNotifyTarget() const;
    // Where Home and End send the frame notification: the main window unless another was named.
    void SetMainNotifyTarget(CWnd* target) { m_mainTarget = target; }
    BOOL PreTranslateMessage(MSG* msg) override;
    // The key filter; always lets the key go on to the windows above.
    void FilterKey(UINT virtualKey);

    CSceneObserver m_observer;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnContentHeight(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGripMoved(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose492();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()

private:
    void ScrollTo(int position);
    void UpdateZoomButtons();
    void AddKeyAtCurrentFrame();

    CSizeGripButton m_grip;
    CObjectListWnd m_objectList;
    CTimeLineWnd m_timeLine;
    int m_vScroll = 0;
    int m_range = 0;
    int m_page = 0;
    CWnd* m_frameTarget = nullptr;
    CWnd* m_mainTarget = nullptr;
};
