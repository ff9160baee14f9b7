#include "shell/tests/DeskScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

struct DeskScreen::Impl {
    Display* d = nullptr;
    std::string name;
};

DeskScreen::DeskScreen() : m_impl(std::make_unique<Impl>()) {}

DeskScreen::~DeskScreen()
{
    if (m_impl->d) XCloseDisplay(m_impl->d);
}

QImage DeskScreen::Grab(const std::string& display, int x, int y, int w, int h)
{
    if (m_impl->d && m_impl->name != display) {
        XCloseDisplay(m_impl->d);
        m_impl->d = nullptr;
    }
    if (!m_impl->d) {
        m_impl->d = XOpenDisplay(display.c_str());
        if (!m_impl->d) return {};
        m_impl->name = display;
    }
    Display* d = m_impl->d;
    const Window root = DefaultRootWindow(d);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, root, &a)) return {};
    if (w <= 0 || h <= 0) x = 0, y = 0, w = a.width, h = a.height;
    // A part reaching past the screen is cut to it, as a screenshot program cuts it.
    const int left = std::clamp(x, 0, a.width), top = std::clamp(y, 0, a.height);
    const int right = std::clamp(x + w, 0, a.width), bottom = std::clamp(y + h, 0, a.height);
    if (right <= left || bottom <= top) return {};
    XImage* image = XGetImage(d, root, left, top, static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top),
                              AllPlanes, ZPixmap);
    if (!image) return {};
    QImage out(right - left, bottom - top, QImage::Format_RGB32);
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                        image->blue_mask == 0xFF && image->byte_order == LSBFirst;
    for (int row = 0; row < out.height(); ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(out.scanLine(row));
        if (direct) {
            std::memcpy(line, image->data + static_cast<std::size_t>(row) * image->bytes_per_line, static_cast<std::size_t>(out.width()) * 4);
            for (int col = 0; col < out.width(); ++col) line[col] |= 0xFF000000u;
            continue;
        }
        for (int col = 0; col < out.width(); ++col) {
            const unsigned long p = XGetPixel(image, col, row);
            const auto channel = [p](unsigned long mask) {
                if (!mask) return 0u;
                int shift = 0;
                while (!((mask >> shift) & 1)) ++shift;
                const unsigned long top = mask >> shift;
                return static_cast<unsigned>(((p & mask) >> shift) * 255 / top);
            };
            line[col] = 0xFF000000u | channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
        }
    }
    XDestroyImage(image);
    return out;
}
