/*
 * Lays a client widget out beside up to two scroll bars and passes scrolling between them and the
 * window. User actions go out through OnAction as messages, and the window's state comes back
 * through SyncBar. Any change of size or of a bar's visibility ends in Relayout. After Detach
 * there is no window to report to, but the layout still works.
 */
#include "platform/ScrollFrame.h"

#include "platform/WndImpl.h"

#include <QAbstractSlider>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

CScrollFrame::CScrollFrame(CWnd* wnd, QWidget* parent, Qt::WindowFlags flags, bool border)
    : QFrame(parent, flags), m_wnd(wnd), m_border(border ? 1 : 0)
{
    if (border) {
        setFrameShape(QFrame::Box);
        setLineWidth(1);
    } else {
        setFrameShape(QFrame::NoFrame);
    }
    for (int bar = 0; bar < 2; ++bar) {
        auto* s = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, this);
        // A click on a bar must not take the keyboard focus from the window.
        s->setFocusPolicy(Qt::NoFocus);
        s->hide();
        m_bars[bar] = s;
        QObject::connect(s, &QAbstractSlider::actionTriggered, s, [this, bar](int action) { OnAction(bar, action); });
    }
}

void CScrollFrame::SetClient(QWidget* client)
{
    m_client = client;
    Relayout();
}

void CScrollFrame::ShowBar(int bar, bool show)
{
    // SB_BOTH is ignored here, so the two bars are shown or hidden one at a time.
    if (bar != SB_HORZ && bar != SB_VERT) return;
    m_shown[bar] = show;
    m_bars[bar]->setVisible(show);
    Relayout();
}

void CScrollFrame::SyncBar(int bar, int minPos, int maxPos, int page, int pos)
{
    if (bar != SB_HORZ && bar != SB_VERT) return;
    QScrollBar* s = m_bars[bar];
    const QSignalBlocker block(s);
    m_syncing = true;
    // Windows counts the page inside the range; Qt's maximum is the last place of the thumb.
    const int qtPage = std::max(1, page);
    s->setPageStep(qtPage);
    // For 0 to 99 with page 20 the maximum is 80; a page of 0 or 1 keeps the whole range.
    s->setRange(minPos, std::max(minPos, maxPos - std::max(0, page - 1)));
    s->setSliderPosition(pos);
    s->setValue(pos);
    m_syncing = false;
}

void CScrollFrame::Relayout()
{
    const int size = GetSystemMetrics(SM_CXVSCROLL);
    const int b = m_border;
    const int w = std::max(0, width() - 2 * b);
    const int h = std::max(0, height() - 2 * b);
    // At width 200 with a border of 1 and a bar of 16, the client gets 182 and the vertical bar
    // starts at x 183.
    const int cw = std::max(0, w - (m_shown[SB_VERT] ? size : 0));
    const int ch = std::max(0, h - (m_shown[SB_HORZ] ? size : 0));
    if (m_client) m_client->setGeometry(b, b, cw, ch);
    m_bars[SB_HORZ]->setGeometry(b, b + ch, cw, size);
    m_bars[SB_VERT]->setGeometry(b + cw, b, size, ch);
    if (m_wnd && m_wnd->m_hWnd) AfxCheckSize(m_wnd);
}

void CScrollFrame::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    Relayout();
}

void CScrollFrame::OnAction(int bar, int action)
{
    if (m_syncing || !m_wnd || !m_wnd->m_hWnd) return;
    QScrollBar* s = m_bars[bar];
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    // While the thumb is dragged, the window has not yet taken the new position, so the slider's
    // is sent; the message carries its low 16 bits.
    const int position = code == SB_THUMBTRACK ? s->sliderPosition() : m_wnd->GetScrollPos(bar);
    // Kept for the lookup after the message, since the handler may destroy the window.
    const HWND hwnd = m_wnd->m_hWnd;
    ::SendMessage(hwnd, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, position & 0xFFFF), 0);
    // The window decides where the bar stands: Qt would otherwise move it by its own step.
    if (CWnd* wnd = CWnd::FromHandle(hwnd)) {
        const QSignalBlocker block(s);
        s->setSliderPosition(wnd->GetScrollPos(bar));
    }
}
