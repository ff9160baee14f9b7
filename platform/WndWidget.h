#pragma once

// Internal to the platform layer: the widget of a plain window. It turns Qt's events into the
// window's messages and shows the window's backing image.

#include <QWidget>

class CWnd;

class CWndWidget : public QWidget {
public:
    CWndWidget(CWnd* wnd, QWidget* parent, Qt::WindowFlags flags);
    CWnd* Wnd() const { return m_wnd; }
    void Detach() { m_wnd = nullptr; }
    void Reattach(CWnd* wnd) { m_wnd = wnd; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    CWnd* m_wnd;
};

// Qt key to virtual-key code (0 when none), with the side of Shift, Control and Alt from X11.
int VirtualKeyFromQt(int qtKey, unsigned nativeVirtualKey);

// Lets the message queue hand a mouse message that the capture routed, read after the capture
// ended, back to the widget under the pointer. Called once when the application starts.
void AfxInstallMouseRedelivery();
