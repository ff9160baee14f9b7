#include "shell/tests/DeskScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Set by the error handler while a shared-memory attach is checked: Xlib's default handler ends
// the process, and a server that can't see our segment (another host, another IPC namespace)
// only means that the shots go through the connection.
bool g_attachFailed = false;

int NoteAttachError(Display*, XErrorEvent*)
{
    g_attachFailed = true;
    return 0;
}

}  // namespace

struct DeskScreen::Impl {
    Display* d = nullptr;
    std::string name;
    // A whole screen is 5 MB: sent through the X socket it costs the server and this process
    // more than the comparisons that follow. A local server writes it into a shared segment.
    bool shmChecked = false, shmOk = false;
    XShmSegmentInfo shm{};
    XImage* shmImage = nullptr;
    // The shots handed out before. A session takes one every few hundred milliseconds and keeps
    // only a few; a fresh 5 MB picture each time costs page faults on every page of it (the
    // sanitizer maps and unmaps every large block), so one that nobody holds any more is reused.
    std::vector<QImage> shots;
    std::size_t nextShot = 0;

    void FreeShm()
    {
        if (!shmImage) return;
        XShmDetach(d, &shm);
        XSync(d, False);
        XDestroyImage(shmImage);
        shmdt(shm.shmaddr);
        shmImage = nullptr;
    }

    void Close()
    {
        if (!d) return;
        FreeShm();
        XCloseDisplay(d);
        d = nullptr;
        shmChecked = shmOk = false;
    }

    // A shared image of exactly w x h (XShmGetImage reads as much as the image holds); null when
    // the server can't share memory with this process.
    XImage* ShmImage(int w, int h)
    {
        if (!shmChecked) {
            shmChecked = true;
            int major = 0, minor = 0;
            Bool pixmaps = False;
            shmOk = XShmQueryExtension(d) && XShmQueryVersion(d, &major, &minor, &pixmaps);
        }
        if (!shmOk) return nullptr;
        if (shmImage && shmImage->width == w && shmImage->height == h) return shmImage;
        FreeShm();
        const int screen = DefaultScreen(d);
        XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
                                        nullptr, &shm, static_cast<unsigned>(w), static_cast<unsigned>(h));
        if (!image) return shmOk = false, nullptr;
        shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(h), IPC_CREAT | 0600);
        if (shm.shmid < 0) {
            XDestroyImage(image);
            return shmOk = false, nullptr;
        }
        shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        XSync(d, False);
        g_attachFailed = false;
        const auto previous = XSetErrorHandler(NoteAttachError);
        const bool attached = XShmAttach(d, &shm);
        XSync(d, False);
        XSetErrorHandler(previous);
        // Removed now, the segment still lives until both sides have detached, and a test that
        // is killed leaves none behind.
        shmctl(shm.shmid, IPC_RMID, nullptr);
        if (!attached || g_attachFailed || shm.shmaddr == reinterpret_cast<char*>(-1)) {
            if (shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.shmaddr);
            image->data = nullptr;
            XDestroyImage(image);
            return shmOk = false, nullptr;
        }
        shmImage = image;
        return image;
    }

    // A picture of w x h that no earlier caller still holds, written in place: it is copied out
    // (sharing its pixels) only once it is filled, since writing a shared picture copies it.
    QImage& FreeShot(int w, int h)
    {
        for (QImage& shot : shots)
            if (shot.width() == w && shot.height() == h && shot.isDetached()) return shot;
        if (shots.size() < 8) return shots.emplace_back(w, h, QImage::Format_RGB32);
        QImage& reused = shots[nextShot];
        nextShot = (nextShot + 1) % shots.size();
        return reused = QImage(w, h, QImage::Format_RGB32);
    }
};

DeskScreen::DeskScreen() : m_impl(std::make_unique<Impl>()) {}

DeskScreen::~DeskScreen()
{
    m_impl->Close();
}

QImage DeskScreen::Grab(const std::string& display, int x, int y, int w, int h)
{
    if (m_impl->d && m_impl->name != display) m_impl->Close();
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
    XImage* image = m_impl->ShmImage(right - left, bottom - top);
    const bool shared = image && XShmGetImage(d, root, image, left, top, AllPlanes);
    if (!shared)
        image = XGetImage(d, root, left, top, static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top),
                          AllPlanes, ZPixmap);
    if (!image) return {};
    // The copy goes into the picture handed out: the shared segment is written again by the next shot.
    QImage& out = m_impl->FreeShot(right - left, bottom - top);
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
    if (!shared) XDestroyImage(image);
    return out;
}
