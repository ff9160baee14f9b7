#pragma once

// The timeline window: the right-hand pane of the timeline panel. For every shown row it draws
// the object's duration bar or the key row's key marks, with the time ruler and the current-frame
// marker over them. The user drags the marker, pans in the ruler band, selects keys by clicking
// or with a rubber band, drags keys in time and moves or stretches bars; every key or bar edit is
// one undo step. Its context menu holds the key-frame and duration commands.

#include "model/SceneObserver.h"
#include "panels/TimeScale.h"
#include "platform/MessageMap.h"
#include "platform/Wnd.h"

#include <vector>

class CDC;
class CTCItem;

// Drag modes.
enum { kDragMarker = 0, kDragKeys = 1, kDragPan = 2, kDragBars = 3, kDragNone = 7 };
// Hit parts.
enum { kHitBarStart = 0, kHitBarBody = 1, kHitBarEnd = 2, kHitKey = 3, kHitNothing = 4, kHitMarker = 5, kHitRuler = 6 };

// The commands of the context menu (menu 389).
enum {
    ID_TL_COPY_KEYS = 1655,
    ID_TL_CUT_KEYS = 1656,
    ID_TL_PASTE_KEYS = 1657,
    ID_TL_DELETE_KEYS = 1625,
    ID_TL_CUT_SELECTED_DURATIONS = 1568,
    ID_TL_CUT_ALL_DURATIONS = 1569,
    ID_TL_SCALE_SELECTED_DURATIONS = 1571,
    ID_TL_SCALE_ALL_DURATIONS = 1572,
    ID_TL_JOIN_DURATIONS = 1573,
    ID_TL_CONTINUOUS_FRAMES = 1741,
};

// Stripes 18 pixels high, light grey and white by content row, shifted by the vertical offset.
void DrawStripedRows(CDC* dc, const RECT& rect, int offset);

class CTimeLineWnd : public CWnd {
public:
    CTimeLineWnd();
    ~CTimeLineWnd() override;

    BOOL Create(const char* name, const RECT& rect, CWnd* parent, UINT id);
    void SetScale(int scale);
    int GetScale() const { return m_scale; }
    void SetPaneScrollOffset(int x, int y);
    void GetPaneScrollOffset(int& x, int& y) const
    {
        x = m_scrollX;
        y = m_scrollY;
    }
    // The observer's update: follows the current frame and redraws at once.
    void OnUpdate();
    void Draw();
    // The row, key index and part under the point (window coordinates).
    CTCItem* HitTest(POINT point, int& index, int& part);

    // The commands, for the menu and for the Edit menu's timeline branch: copy (cut 0) or cut
    // (cut 1) the selected key frames to the clipboard, paste them onto the current frame.
    void CopyKeys(int cut);
    void PasteKeys();
    void DeleteSelectedKeys();
    // Whether the clipboard holds key frames.
    BOOL CanPasteKeys();

    class CObserver : public CSceneObserver {
    public:
        explicit CObserver(CTimeLineWnd* owner) : m_owner(owner) {}
        void OnUpdate() override { m_owner->OnUpdate(); }

    private:
        CTimeLineWnd* m_owner;
    };
    CObserver m_observer{this};

    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_scale = 2;
    int m_currentFrame = 0;
    int m_dragMode = kDragNone;
    POINT m_last{};
    int m_currentX = 20;
    int m_keyDragX = 0;
    CTimeScale m_timeScale;
    CTCItem* m_hitRow = nullptr;
    int m_hitIndex = -1;
    int m_hitPart = kHitNothing;
    std::vector<int> m_undoObjects;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg LRESULT OnFrameDragged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCommandRange(UINT id);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    DECLARE_MESSAGE_MAP()

private:
    void RunBarCommand(UINT id);
    void TrackRubberBand(POINT from, UINT flags);
    void EndDragCleanup();
};
