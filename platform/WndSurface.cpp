// The client area's backing image of a window and the part of it that waits to be painted.

#include "platform/WndImpl.h"

#include <QPainter>

#include <algorithm>

QImage* CWndImpl::Surface()
{
    const QSize size = client ? client->size() : QSize(1, 1);
    // A QImage with a zero side is null and cannot be painted on, so a collapsed client still gets
    // one pixel.
    const QSize want(std::max(1, size.width()), std::max(1, size.height()));
    if (surface.size() != want) {
        QImage grown(want, QImage::Format_RGB32);
        grown.fill(client ? client->palette().color(QPalette::Window) : Qt::white);
        // Going from 100x50 to 120x50 keeps the old pixels at the top left and leaves 20 columns
        // of fill colour; shrinking crops.
        if (!surface.isNull()) {
            QPainter p(&grown);
            p.drawImage(0, 0, surface);
        }
        surface = std::move(grown);
    }
    return &surface;
}

void CWndImpl::Invalidate(const QRegion& region, bool erase)
{
    invalid += region;
    if (erase) eraseNeeded = true;
    // With redrawOff set the region still gathers in invalid; only the request to Qt is held back.
    if (client && !redrawOff) client->update(region);
}

QImage* AfxWindowSurface(CWnd* wnd)
{
    return wnd && wnd->Impl() ? wnd->Impl()->Surface() : nullptr;
}

void AfxPresentWindow(CWnd* wnd)
{
    CWndImpl* d = wnd ? wnd->Impl() : nullptr;
    if (d && d->client && !d->inPaint) d->client->update();
}

// With nothing invalid, the whole surface is handed out. On false, region and erase stay
// unwritten.
bool AfxBeginWindowPaint(CWnd* wnd, QRegion* region, bool* erase)
{
    CWndImpl* d = wnd ? wnd->Impl() : nullptr;
    if (!d) return false;
    *region = d->invalid.isEmpty() ? QRegion(QRect(QPoint(0, 0), d->Surface()->size())) : d->invalid;
    *erase = d->eraseNeeded;
    // Painting validates.
    d->invalid = QRegion();
    d->eraseNeeded = false;
    return true;
}
