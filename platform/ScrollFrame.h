#pragma once

// Internal to the platform layer: the outer widget of a plain window made with WS_HSCROLL or
// WS_VSCROLL. It holds the client widget and the window's own two scroll bars, which take their
// room from the client area as on Windows, and turns the user's scrolling into WM_HSCROLL and
// WM_VSCROLL sent to the window. A window with WS_BORDER as well gets a one-pixel border.

#include "platform/Wnd.h"

#include <QFrame>

class QScrollBar;

class CScrollFrame : public QFrame {
public:
    CScrollFrame(CWnd* wnd, QWidget* parent, Qt::WindowFlags flags, bool border);
    void SetClient(QWidget* client);
    // Shows or hides one bar (SB_HORZ or SB_VERT) and lays the client out again at once, so
    // that the client rectangle is right before the call returns.
    void ShowBar(int bar, bool show);
    bool IsBarShown(int bar) const { return m_shown[bar]; }
    // Puts the window's range, page and position into the bar.
    void SyncBar(int bar, int minPos, int maxPos, int page, int pos);
    void Relayout();
    void Detach() { m_wnd = nullptr; }
    QScrollBar* Bar(int bar) const { return m_bars[bar]; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void OnAction(int bar, int action);
    CWnd* m_wnd;
    QWidget* m_client = nullptr;
    QScrollBar* m_bars[2] = {nullptr, nullptr};
    bool m_shown[2] = {false, false};
    int m_border = 0;
    bool m_syncing = false;
};
