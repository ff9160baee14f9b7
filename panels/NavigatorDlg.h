#pragma once

// The floating "Navigator": a thumbnail of the current frame with a red frame around the part
// of the canvas that the canvas window shows. Dragging in the thumbnail pans the canvas; the
// zoom field and the two buttons (actual size, whole canvas) set the canvas zoom. It remembers
// its place and whether it shows across runs (profile section "Navigator").

#include "platform/Dialog.h"
#include "platform/MessageMap.h"

class CDC;

constexpr UINT IDD_NAVIGATOR = 1474;
constexpr UINT IDC_NAVIGATOR_ZOOM = 801;
constexpr UINT IDC_NAVIGATOR_THUMB = 1074;
constexpr UINT IDC_NAVIGATOR_ACTUAL = 1347;
constexpr UINT IDC_NAVIGATOR_FULL = 1348;

class CNavigatorDlg : public CDialog {
public:
    CNavigatorDlg() : CDialog(IDD_NAVIGATOR) {}

    // Created modeless under the main window; it shows itself when it showed at the last exit.
    BOOL Create(CWnd* parent);

    // Takes the canvas zoom into the zoom field and redraws the thumbnail.
    void Refresh();
    // The thumbnail, fitted into the placeholder square and centred in it; empty without a
    // canvas size.
    RECT GetThumbRect() const;
    // The whole picture (button face, thumbnail, red frame, bump edge), drawn off-screen and
    // copied in one step.
    void DrawNavigator(CDC* dc);
    // The canvas as the view shows it (scene to view), and the canvas window's client area.
    RECT GetVisibleCanvasRect() const;

    float GetZoomPercent() const { return m_zoomPercent; }

    afx_msg void OnActualSize();
    afx_msg void OnFullCanvas();
    afx_msg void OnZoomChanged();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    // Escape and the close box hide the window until it is asked for again.
    void OnCancel() override;
    afx_msg void OnActualSizeNote(NMHDR* note, LRESULT* result);
    afx_msg void OnFullCanvasNote(NMHDR* note, LRESULT* result);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnClose();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // The steps every zoom change shares once the zoom is set: the status bar, the scroll
    // ranges (which refresh this window), the edit handles and a cleared canvas.
    void ApplyZoom();
    // Moves the view's pan offset by a thumbnail movement.
    void PanBy(int dx, int dy);

    float m_zoomPercent = 100.0f;
};
