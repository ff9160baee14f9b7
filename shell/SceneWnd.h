#pragma once

// The canvas: the window in which the project is drawn and edited. It shows the current frame
// through OpenGL, hands mouse, pen and key input to the current tool, offers the tools' context
// menus and the object menu, runs the object menu's z-order, tween-mark and edit-attribute
// commands, scrolls the view and turns dropped files into frames. There is one in the process,
// made at start-up inside the ruler splitter's lower-right pane.

#include "model/SceneObserver.h"
#include "platform/Dialog.h"

class CCanvasTool;
class CCmdUI;
class CSceneWnd;

// The canvas's embedded observer: it hears every change and redraws the canvas.
class CCanvasObserver : public CSceneObserver {
public:
    explicit CCanvasObserver(CSceneWnd* canvas) : m_canvas(canvas) {}
    void OnUpdate() override;

private:
    CSceneWnd* m_canvas;
};

// The filter preview workers' message: a recomputed preview is ready.
constexpr UINT WM_FILTER_PREVIEW_READY = WM_USER + 273;
// The dialog template of the canvas.
constexpr UINT IDD_SCENE_WND = 197;

class CSceneWnd : public CDialog {
public:
    CSceneWnd();
    ~CSceneWnd() override;

    // Creates the canvas from its template under the parent and attaches it to the scene's
    // observers when the scene exists.
    BOOL CreateCanvas(CWnd* parent, UINT id = 0);
    // Attaches the observer (start-up does it once the scene exists).
    void AttachScene();
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Commands the canvas does not handle (object menu entries, borrowed main-menu commands) go
    // on to the main window's route, as if chosen in the main menu.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    // Draws the scene, the overlays, and presents them, when attached to a scene. While the
    // drawing is held, it is only noted, and drawn once when the last hold ends.
    virtual void Redraw();
    void HoldRedraw() { ++m_redrawHolds; }
    void EndRedrawHold();

    void ScrollCanvas(int bar, UINT code, int position);
    // Makes the tool current, or the Select tool when the tool is current already.
    void ToggleEditTool(int toolId);
    // The Edit Attributes command with the key flags of the moment.
    void EditAttributes(bool shift);
    int IsMenuOpen() const { return m_menuOpen; }
    CCanvasObserver& GetObserver() { return m_observer; }

    // Enter and Escape close nothing: the canvas is no dialog box.
    void OnOK() override {}
    void OnCancel() override {}

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDropFiles(HDROP drop);
    afx_msg LRESULT OnFilterPreviewReady(WPARAM dialog, LPARAM);
    afx_msg void OnBringForward();
    afx_msg void OnSendBackward();
    afx_msg void OnBringToFront();
    afx_msg void OnSendToBack();
    afx_msg void OnDeleteSelection();
    afx_msg void OnTweenStart();
    afx_msg void OnTweenEnd();
    afx_msg void OnCreateTween();
    afx_msg void OnAddDecorationToFavorites();
    afx_msg void OnConvertToFigureText();
    afx_msg void OnUpdateConvertToFigureText(CCmdUI* ui);
    afx_msg void OnEditDecoration();
    afx_msg void OnCreateSelectionArea();
    afx_msg void OnEditAttributes();
    afx_msg void OnToolMenuCommand(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    void ZOrder(int move);
    void TweenMark(int end);
    void NudgeSelection(int dx, int dy);
    void GrayObjectMenu(class CMenu* popup);
    bool IsEditAttributesBlocked() const;
    CCanvasTool* MenuTool() const;

    CCanvasObserver m_observer{this};
    bool m_attached = false;
    int m_menuOpen = 0;
    int m_redrawHolds = 0;
    bool m_redrawMissed = false;
};
