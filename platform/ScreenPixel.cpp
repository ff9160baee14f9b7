/*
 * Answers with the colour of one screen point, from an installed source if there is one, otherwise
 * by grabbing a one-pixel picture through Qt.
 */
#include "platform/ScreenPixel.h"

#include "platform/QtBridge.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace {

ScreenPixelSource& Source()
{
    static ScreenPixelSource source;
    return source;
}

}  // namespace

void SetScreenPixelSource(ScreenPixelSource source)
{
    Source() = std::move(source);
}

bool GetScreenPixel(POINT p, DWORD& argb)
{
    if (Source()) return Source()(p, argb);
    EnsureQtApplication();
    QScreen* screen = QGuiApplication::screenAt(QPoint(p.x, p.y));
    // A point that lies on no screen is still tried against the primary one.
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    // Window 0 is the whole desktop: the root window under X11. Coordinates are the screen's own.
    const QRect g = screen->geometry();
    // With a screen whose left edge is 1920, point x 2000 is grabbed at x 80.
    const QPixmap shot = screen->grabWindow(0, p.x - g.x(), p.y - g.y(), 1, 1);
    if (shot.isNull()) return false;
    const QImage image = shot.toImage();
    if (image.isNull() || image.width() < 1 || image.height() < 1) return false;
    argb = 0xff000000u | (static_cast<DWORD>(image.pixel(0, 0)) & 0x00ffffffu);
    return true;
}
