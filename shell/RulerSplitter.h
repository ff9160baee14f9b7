#pragma once

// The fixed two-by-two layout around the canvas: the blank corner, the horizontal ruler above
// and the vertical ruler to the left of the canvas's host pane. The rulers are 16 pixels thick
// with a one-pixel separator line; hidden, they give the canvas the whole area. The panes keep
// their sizes: nothing can be dragged.

#include "platform/Brush.h"
#include "platform/Wnd.h"

class CRulerView;
class CRulerCornerView;
class CSceneRulerView;

class CRulerSplitter : public CWnd {
public:
    CRulerSplitter();
    ~CRulerSplitter() override;

    // Creates the splitter in the canvas host and its four panes; returns the canvas's pane
    // (row 1, column 1), made the active one, or null when anything could not be created.
    CSceneRulerView* CreatePanes(CWnd* host);
    // Rulers of 16 pixels or none; remember keeps the choice in the shown flag. The profile
    // keeps it in "ruler"/"Show" either way.
    void ShowRulers(int show, int remember);
    // which 2 or 1: the view changed (the horizontal or the vertical ruler first); 3: the mouse
    // is at canvas client point (x, y).
    void UpdateRulers(int which, int x, int y);
    int AreRulersShown() const { return m_rulersShown; }

    CWnd* GetPane(int row, int column) const;
    void SetActivePane(int row, int column);
    void GetActivePane(int* row, int* column) const;
    CRulerView* GetHorizontalRuler() const { return m_horizontal; }
    CRulerView* GetVerticalRuler() const { return m_vertical; }
    CSceneRulerView* GetSceneView() const { return m_sceneView; }
    // The rows' and columns' sizes: row 0 and column 0 are the rulers.
    int GetRulerSize() const { return m_rulerSize; }
    void RecalcLayout();

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT, CPoint) {}
    afx_msg void OnMouseMove(UINT, CPoint) {}
    DECLARE_MESSAGE_MAP()

private:
    CRulerCornerView* m_corner = nullptr;
    CRulerView* m_horizontal = nullptr;
    CRulerView* m_vertical = nullptr;
    CSceneRulerView* m_sceneView = nullptr;
    int m_rulersShown = 0;
    int m_rulerSize = 0;
    int m_gap = 1;
    int m_activeRow = 1;
    int m_activeColumn = 1;
    CBrush m_lineBrush;
};

// The splitter of the running editor; null before start-up made it.
CRulerSplitter* GetRulerSplitter();
