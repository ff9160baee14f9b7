/*
 * Gives a captioned child window its outer frame: paints the border and title bar, keeps the
 * client widget fitted below them and lets the user drag the frame. SetClient and each resize lead
 * to Relayout. A drag runs from press through move to release, and the moves it makes come back
 * through moveEvent, which tells the window with WM_MOVE.
 */
#include "platform/CaptionFrame.h"

#include "platform/Messages.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kBorder = 1;

}  // namespace

CCaptionFrame::CCaptionFrame(CWnd* wnd, QWidget* parent) : QFrame(parent), m_wnd(wnd)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    // Hidden until the window is shown itself (WS_VISIBLE or ShowWindow): showing its parent
    // does not show it.
    hide();
}

int CCaptionFrame::TitleHeight() { return 18; }

void CCaptionFrame::SetClient(QWidget* client)
{
    m_client = client;
    Relayout();
}

void CCaptionFrame::SetTitle(const QString& title)
{
    if (title == m_title) return;
    m_title = title;
    // Only the strip with the border and title bar changes, so the client's area is not repainted.
    update(QRect(0, 0, width(), kBorder + TitleHeight()));
}

void CCaptionFrame::Relayout()
{
    if (!m_client) return;
    const int top = kBorder + TitleHeight();
    // A 200 by 100 frame puts the client at (1, 19) with 198 by 80 pixels; a frame too small for
    // its border and bar gives it size 0 rather than a negative one.
    m_client->setGeometry(kBorder, top, std::max(0, width() - 2 * kBorder), std::max(0, height() - top - kBorder));
}

void CCaptionFrame::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    Relayout();
}

void CCaptionFrame::moveEvent(QMoveEvent* e)
{
    QFrame::moveEvent(e);
    if (m_wnd && m_wnd->m_hWnd) SendMessage(m_wnd->m_hWnd, WM_MOVE, 0, MAKELPARAM(pos().x(), pos().y()));
}

void CCaptionFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(0, 0, width() - 1, height() - 1);
    // The title bar takes the highlight colour, as an active caption does.
    const QRect bar(kBorder, kBorder, width() - 2 * kBorder, TitleHeight());
    p.fillRect(bar, pal.color(QPalette::Highlight));
    QFont font = this->font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(pal.color(QPalette::HighlightedText));
    p.drawText(bar.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_title);
}

void CCaptionFrame::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && e->position().y() < kBorder + TitleHeight()) {
        m_dragging = true;
        // Global and parent coordinates may be mixed here, since their offset cancels out when
        // mouseMoveEvent subtracts this distance from the pointer again.
        m_grab = e->globalPosition().toPoint() - pos();
        raise();
        return;
    }
    QFrame::mousePressEvent(e);
}

void CCaptionFrame::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging) {
        QFrame::mouseMoveEvent(e);
        return;
    }
    // The title bar stays within the parent, so that the window can always be taken back.
    QPoint at = e->globalPosition().toPoint() - m_grab;
    if (QWidget* parent = parentWidget()) {
        // With a width of 200 in a parent 500 wide, x runs from -160 to 460, so 40 pixels stay in
        // view.
        at.setX(std::clamp(at.x(), -width() + 40, std::max(0, parent->width() - 40)));
        at.setY(std::clamp(at.y(), 0, std::max(0, parent->height() - TitleHeight())));
    }
    move(at);
}

void CCaptionFrame::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_dragging && e->button() == Qt::LeftButton) {
        m_dragging = false;
        return;
    }
    QFrame::mouseReleaseEvent(e);
}
