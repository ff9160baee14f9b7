// Where a window stands and how big it is: frames of top-level windows, client sizes and the
// size message.

#include "platform/WndImpl.h"

#include "platform/PagePlacement.h"

#include "platform/CaptionFrame.h"
#include "platform/Messages.h"
#include "platform/ScrollFrame.h"

#include <QWindow>

#include <algorithm>
#include <chrono>

namespace {

// How long a shown window waits for a window manager's frame before it counts as frameless.
constexpr qint64 kFrameWaitMs = 3000;

qint64 SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The borders of a top-level window around its client widget: exact once the window shows,
// else what the platform window says it will have (nothing when it does not exist yet).
QMargins AfxFrameMargins(QWidget* outer)
{
    if (!outer || !outer->isWindow()) return {};
    if (outer->isVisible()) {
        const QRect f = outer->frameGeometry();
        const QRect g = outer->geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    if (QWindow* handle = outer->windowHandle()) return handle->frameMargins();
    return {};
}

void AfxPlaceWindow(CWnd* wnd, const QPoint* pos, const QSize* size)
{
    CWndImpl* d = wnd ? wnd->Impl() : nullptr;
    QWidget* outer = d ? d->outer.data() : nullptr;
    if (!outer) return;
    // Qt's move places a window's frame, as on Windows; only the size needs the borders off.
    if (pos) outer->move(*pos);
    if (!size) return;
    const QMargins m = AfxFrameMargins(outer);
    outer->resize(std::max(0, size->width() - m.left() - m.right()), std::max(0, size->height() - m.top() - m.bottom()));
    // A hidden widget hears of its new size only once shown; the client must know it now.
    if (d->scrollFrame) d->scrollFrame->Relayout();
    if (auto* caption = dynamic_cast<CCaptionFrame*>(outer)) caption->Relayout();
    // A size given later counts, not a bottom edge asked for before.
    d->pendingBottom = -1;
    if (outer->isWindow() && !outer->isVisible()) {
        d->pendingFrameSize = *size;
        d->pendingMargins = m;
        d->pendingUntil = 0;
    } else {
        d->pendingFrameSize = QSize();
    }
}

void AfxSetClientSize(CWnd* wnd, int width, int height)
{
    CWndImpl* d = wnd ? wnd->Impl() : nullptr;
    if (!d || !d->outer) return;
    d->pendingFrameSize = QSize();
    d->pendingBottom = -1;
    // Whatever lies between the outer widget and the client (a frame's bars) stays as it is.
    const QSize extra = d->client && d->client != d->outer ? d->outer->size() - d->client->size() : QSize(0, 0);
    d->outer->resize(std::max(0, width + extra.width()), std::max(0, height + extra.height()));
    if (auto* caption = dynamic_cast<CCaptionFrame*>(d->outer.data())) caption->Relayout();
    AfxCheckSize(wnd);
}

void SetHostBottomAtClientY(CWnd* host, int clientY)
{
    CWndImpl* d = host ? host->Impl() : nullptr;
    QWidget* outer = d ? d->outer.data() : nullptr;
    QWidget* client = d ? d->client.data() : nullptr;
    if (!outer || !client) return;
    const QMargins m = AfxFrameMargins(outer);
    AfxSetClientSize(host, client->width(), std::max(0, clientY - m.bottom()));
    // A shown window with borders keeps them; any other may still be given a frame.
    if (!outer->isWindow() || (outer->isVisible() && !m.isNull())) return;
    d->pendingBottom = clientY;
    d->pendingMargins = m;
    d->pendingUntil = outer->isVisible() ? SteadyMilliseconds() + kFrameWaitMs : 0;
}

// After a window shows, and as it moves or resizes while its frame is still awaited: once its
// borders are known, a size and place given before are corrected by them, so that the window
// (frame included) has exactly the rectangle it was given, or its bottom edge the place in its
// client area it was given. Without the correction a window restored to a saved rectangle would
// grow by its borders at every start.
void AfxApplyPendingFrame(CWnd* wnd)
{
    CWndImpl* d = wnd ? wnd->Impl() : nullptr;
    QWidget* outer = d ? d->outer.data() : nullptr;
    if (!outer || !outer->isVisible() || (!d->pendingFrameSize.isValid() && d->pendingBottom < 0)) return;
    if (outer->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        d->pendingFrameSize = QSize();
        d->pendingBottom = -1;
        return;
    }
    const qint64 now = SteadyMilliseconds();
    if (d->pendingUntil == 0) {
        // As it shows, the window stands where it was put (a frame not yet drawn around it).
        d->pendingUntil = now + kFrameWaitMs;
        d->pendingFramePos = outer->pos();
    }
    const QMargins m = AfxFrameMargins(outer);
    // No borders yet: a window manager may still be framing the window; with none, nothing
    // is to be corrected once the deadline has passed.
    if (m.isNull() && d->pendingMargins.isNull() && now < d->pendingUntil) return;
    if (d->pendingBottom >= 0) {
        const int bottom = d->pendingBottom;
        d->pendingBottom = -1;
        if (d->client) outer->resize(outer->width(), std::max(0, bottom - m.bottom()) + outer->height() - d->client->height());
        return;
    }
    const QSize want = d->pendingFrameSize;
    d->pendingFrameSize = QSize();
    if (m == d->pendingMargins) return;
    outer->resize(std::max(0, want.width() - m.left() - m.right()), std::max(0, want.height() - m.top() - m.bottom()));
    outer->move(d->pendingFramePos);
}

void AfxApplyPendingFrameOf(QWidget* outer)
{
    CWnd* wnd = outer && outer->isWindow() ? AfxWndOfWidget(outer) : nullptr;
    if (wnd && wnd->Impl() && wnd->Impl()->outer == outer &&
        (wnd->Impl()->pendingFrameSize.isValid() || wnd->Impl()->pendingBottom >= 0))
        AfxApplyPendingFrame(wnd);
}

void AfxCheckSize(CWnd* wnd)
{
    CWndImpl* d = wnd ? wnd->Impl() : nullptr;
    if (!d || !d->client) return;
    const QSize size = d->client->size();
    if (size == d->lastSentSize) return;
    d->lastSentSize = size;
    const WPARAM kind = d->outer && d->outer->isMaximized() ? SIZE_MAXIMIZED
                        : d->outer && d->outer->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED;
    ::SendMessage(wnd->m_hWnd, WM_SIZE, kind, MAKELPARAM(size.width(), size.height()));
}
