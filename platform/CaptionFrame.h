#pragma once

// Internal to the platform layer: the outer widget of a child window made with WS_CAPTION (a
// panel that lives inside another window, such as a palette beside a preview). It draws a
// one-pixel border and a title bar with the window's text above the client widget, and dragging
// the title bar moves the window within its parent, as a captioned child window does on Windows.

#include "platform/Wnd.h"

#include <QFrame>
#include <QPoint>
#include <QString>

class CCaptionFrame : public QFrame {
public:
    CCaptionFrame(CWnd* wnd, QWidget* parent);
    void SetClient(QWidget* client);
    void SetTitle(const QString& title);
    const QString& Title() const { return m_title; }
    void Detach() { m_wnd = nullptr; }
    // Places the client below the title bar at once (a hidden widget hears of its size only
    // once shown).
    void Relayout();
    // The height of the title bar, border not counted.
    static int TitleHeight();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    CWnd* m_wnd;
    QWidget* m_client = nullptr;
    QString m_title;
    bool m_dragging = false;
    QPoint m_grab;
};
