#pragma once

// "GraphTableCtrl": edits a graph table on a zoomable value grid with labelled axes. A click on
// the curve adds a point there and drags it up or down; a click beside it pans the view. Delete
// and the context menu remove points and zoom either axis. Every change of the curve goes to
// the owner (else the parent) as CVN_CHANGED.

#include "geometry/GraphTable.h"
#include "platform/Font.h"
#include "platform/MessageMap.h"
#include "platform/Wnd.h"

// The context menu and its commands.
constexpr UINT IDR_GRAPH_TABLE_MENU = 392;
constexpr UINT ID_GRAPH_DELETE = 1610;
constexpr UINT ID_GRAPH_RESET = 1609;
constexpr UINT ID_GRAPH_ZOOM_OUT_X = 1620;
constexpr UINT ID_GRAPH_ZOOM_OUT_Y = 1621;
constexpr UINT ID_GRAPH_NORMAL_SCALE = 1613;
constexpr UINT ID_GRAPH_ZOOM_IN_X = 1618;
constexpr UINT ID_GRAPH_ZOOM_IN_Y = 1619;

class CGraphTableCtrl : public CWnd {
public:
    CGraphTableCtrl() = default;

    // Registers "GraphTableCtrl" unless it is registered already.
    static BOOL RegisterClass(HINSTANCE instance);
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Takes every member of the table (its steps become the "Normal Scale") and repaints.
    void SetTable(const CGraphTable& table);
    void GetTable(CGraphTable& table) const { table.Assign(m_table); }
    const CGraphTable& Table() const { return m_table; }

    virtual void DrawAll(CDC* dc);
    virtual RECT GetCurveRect() const;

    int IsDragging() const { return m_dragging; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnDeletePoint();
    afx_msg void OnReset();
    afx_msg void OnZoom(UINT id);
    afx_msg void OnNormalScale();
    DECLARE_MESSAGE_MAP()

private:
    void Changed();
    void RepaintNow();
    CSize ClientSize() const;

    CGraphTable m_table;
    int m_dragging = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    CFont m_labelFont;
    // The steps of the last SetTable, which "Normal Scale" brings back.
    int m_normalStepX = 20;
    int m_normalStepY = 20;
};
