/*
 * Plays an AVI movie in a window of its own, driven by MCIWnd calls that find the CMciWnd behind a
 * window handle and run one of its methods. While playing, the decoder's thread calls OnPicture,
 * which copies the frame into m_picture under m_pictureLock and posts kPictureMessage; the
 * window's thread then paints from that copy. A timer polls the decoder to tell the parent of new
 * positions and of playing that ended by itself. The window stops the decoder when it is destroyed
 * and then deletes itself.
 */
#include "platform/MciWnd.h"

#include "platform/DC.h"
#include "platform/DeCode.h"
#include "platform/GdiObject.h"
#include "platform/MessageBox.h"
#include "platform/StretchPicture.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr UINT_PTR kNotifyTimer = 1;
// Posted by the playing thread when a new picture is ready.
constexpr UINT kPictureMessage = WM_USER + 0x7F0;

// The playing thread enters through OnPicture, where it writes just m_picture, under its lock, and
// the atomic m_picturePosted. It reads m_decode, m_size and m_hWnd without a lock, so these must
// not change while a movie plays.
class CMciWnd final : public CWnd {
public:
    bool OpenMovie(const char* file)
    {
        m_decode.reset(CreateAVIDeCode());
        if (!file || !m_decode->Open(file)) {
            // A null m_decode is how the commands know that no movie is open.
            m_decode.reset();
            return false;
        }
        // The size has to be known before SeekToFrame, since TakePicture copies width times height
        // pixels.
        m_size = m_decode->GetSize();
        m_rate = m_decode->GetFrameRate();
        m_count = m_decode->GetFrameCount();
        m_dest = RECT{0, 0, m_size.cx, m_size.cy};
        SeekToFrame(0);
        return true;
    }

    bool CanPlay() const { return m_decode != nullptr; }
    SIZE MovieSize() const { return m_size; }
    RECT& Dest() { return m_dest; }

    void SetNotify(DWORD style)
    {
        m_notifyMode = (style & MCIWNDF_NOTIFYMODE) != 0;
        m_notifyPos = (style & MCIWNDF_NOTIFYPOS) != 0;
    }

    // A command's own change of mode is told at once. The timer only notices the changes the
    // playing thread makes (playing ended): a short movie can end between two of its ticks, and
    // unless its playing had been told, its end would never be.
    LONG Play()
    {
        if (!m_decode) return 1;
        // Cleared before playing, so that Mode reports a stop and not a pause once the movie ends
        // by itself.
        m_paused = false;
        if (!m_decode->Play(nullptr, this, &CMciWnd::OnPicture)) return 1;
        TellMode(MCI_MODE_PLAY);
        RestartTimer();
        return 0;
    }

    LONG Stop()
    {
        if (!m_decode) return 1;
        m_decode->Stop();
        m_paused = false;
        TellMode(Mode());
        RestartTimer();
        return 0;
    }

    LONG Pause()
    {
        if (!m_decode) return 1;
        // Pausing is stopping the decoder and remembering why. A movie that is already stopped or
        // paused keeps its mode.
        if (!m_decode->IsNotPlaying()) {
            m_decode->Stop();
            m_paused = true;
        }
        TellMode(Mode());
        RestartTimer();
        return 0;
    }

    LONG Resume()
    {
        // A movie that was stopped rather than paused is refused, so this cannot start one.
        if (!m_decode || !m_paused) return 1;
        return Play();
    }

    LONG Mode()
    {
        if (!m_decode) return MCI_MODE_NOT_READY;
        // The decoder is asked each time, so the end of playing shows here even before the timer
        // has noticed it.
        if (!m_decode->IsNotPlaying()) return MCI_MODE_PLAY;
        return m_paused ? MCI_MODE_PAUSE : MCI_MODE_STOP;
    }

    void SetFrameFormat(bool frames) { m_frames = frames; }

    // Frames in the time format: milliseconds at the movie's rate, 0 without a rate.
    LONG ToUnits(int frame) const
    {
        if (m_frames) return frame;
        // Frame 50 at a rate of 25 is 50 * 1000 / 25 = 2000 ms. The product is taken in 64 bits,
        // as frame numbers above about two million would overflow 32.
        return m_rate > 0 ? static_cast<LONG>(static_cast<long long>(frame) * 1000 / m_rate) : 0;
    }

    LONG Length() const { return m_decode ? ToUnits(m_count) : 0; }

    LONG Position()
    {
        return m_decode ? ToUnits(std::max(m_decode->GetCurrentFrame(), 0)) : 0;
    }

    LONG Seek(LONG position)
    {
        if (!m_decode) return 1;
        long long frame = position;
        // The reverse of ToUnits, rounded down: 2000 ms at 25 is frame 50, and 50 ms at 30 is
        // frame 1.
        if (!m_frames) frame = m_rate > 0 ? static_cast<long long>(position) * m_rate / 1000 : 0;
        // Positions outside the movie go to its first or last frame. The inner max keeps the upper
        // limit from falling below 0 when there are no frames, as clamp requires ordered limits.
        SeekToFrame(static_cast<int>(std::clamp<long long>(frame, 0, std::max(m_count - 1, 0))));
        return 0;
    }

    LONG SeekEnd() { return m_decode ? (SeekToFrame(std::max(m_count - 1, 0)), 0) : 1; }

    void SetTimers(UINT active, UINT inactive)
    {
        m_active = std::max(active, 1u);
        m_inactive = std::max(inactive, 1u);
        RestartTimer();
    }

    WNDPROC ReplaceProc(WNDPROC procedure)
    {
        // The caller gets a procedure even when none was installed, so a replacement has something
        // to hand messages on to.
        WNDPROC previous = m_proc ? m_proc : &CMciWnd::OwnProc;
        // Putting OwnProc back is stored as null, which returns WindowProc to calling Handle
        // directly.
        m_proc = procedure == &CMciWnd::OwnProc ? nullptr : procedure;
        return previous;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A replacement sees each message first. What it does not pass on to the previous
        // procedure is lost to Handle, including painting, timer ticks and the stop at WM_DESTROY.
        if (m_proc) return m_proc(m_hWnd, message, wParam, lParam);
        return Handle(message, wParam, lParam);
    }

    // The object owns itself once its window exists, so no pointer to it may be used after
    // DestroyWindow.
    void PostNcDestroy() override { delete this; }

private:
    // The window's own procedure: what a replacement hands on.
    static LRESULT OwnProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = dynamic_cast<CMciWnd*>(CWnd::FromHandle(hwnd));
        return self ? self->Handle(message, wParam, lParam) : 0;
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased: Paint fills it in black itself, and erasing first
            // would flicker.
            return 1;
        case WM_SIZE: {
            // The picture follows the window.
            RECT client;
            GetClientRect(&client);
            // A rectangle set by MCIWndPutDest therefore lasts until the next resize.
            m_dest = client;
            Invalidate(FALSE);
            break;
        }
        case WM_TIMER:
            if (wParam == kNotifyTimer) {
                Notify();
                return 0;
            }
            break;
        case kPictureMessage:
            // From here on a new frame posts again. Until then one message stands for all frames
            // decoded meanwhile, so the queue does not fill up when painting is slow.
            m_picturePosted = false;
            Invalidate(FALSE);
            return 0;
        case WM_DESTROY:
            // The playing thread must not outlive the window it paints.
            if (m_decode) m_decode->Stop();
            KillTimer(kNotifyTimer);
            break;
        default:
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    void SeekToFrame(int frame)
    {
        // The playing thread must be out of the decoder before the frame is moved. A seek thus
        // leaves the movie stopped, even one that was playing, and the parent hears of that at the
        // next timer tick.
        m_decode->Stop();
        m_paused = false;
        if (m_decode->GoToFrame(frame, nullptr)) TakePicture();
        if (m_hWnd) Invalidate(FALSE);
    }

    // Copies the decoder's picture: the playing thread writes the next one while we paint.
    void TakePicture()
    {
        const DWORD* pixels = m_decode->GetCurrentPixels();
        // Without pixels the previous picture stays on show.
        if (!pixels) return;
        std::lock_guard<std::mutex> lock(m_pictureLock);
        m_picture.assign(pixels, pixels + static_cast<std::size_t>(m_size.cx) * m_size.cy);
    }

    // The playing thread, after each frame.
    static void OnPicture(void* context)
    {
        auto* self = static_cast<CMciWnd*>(context);
        self->TakePicture();
        if (!self->m_picturePosted.exchange(true)) ::PostMessage(self->m_hWnd, kPictureMessage, 0, 0);
    }

    void Paint()
    {
        CPaintDC dc(this);
        RECT client;
        GetClientRect(&client);
        CBrush black(RGB(0, 0, 0));
        // Covers what the picture leaves free around m_dest, and the whole window when there is no
        // picture.
        dc.FillRect(&client, &black);
        std::vector<DWORD> picture;
        {
            std::lock_guard<std::mutex> lock(m_pictureLock);
            // Copying under the lock and drawing after it keeps the slow stretch from holding up
            // the playing thread.
            picture = m_picture;
        }
        if (!picture.empty()) StretchTopDownPicture(dc.GetSafeHdc(), m_dest, picture.data(), m_size);
    }

    void RestartTimer()
    {
        if (!m_hWnd) return;
        const bool playing = m_decode && !m_decode->IsNotPlaying();
        // Setting a timer under the same id replaces the running one, so this just switches the
        // interval.
        SetTimer(kNotifyTimer, playing ? m_active : m_inactive);
    }

    // The parent hears of a mode that differs from the last one it heard of.
    void TellMode(LONG mode)
    {
        HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
        // Posted, not sent, so the parent's handler does not run in the middle of a command.
        if (m_notifyMode && mode != m_lastMode && parent) ::PostMessage(parent, MCIWNDM_NOTIFYMODE, 0, mode);
        m_lastMode = mode;
    }

    // What the parent hears of: a new mode, a new position.
    void Notify()
    {
        const LONG mode = Mode();
        const LONG position = Position();
        HWND parent = ::GetParent(m_hWnd);
        // Playing ended by itself: the slower timer again.
        const bool ended = m_lastMode == MCI_MODE_PLAY && mode != MCI_MODE_PLAY;
        // This overwrites m_lastMode, so whether playing ended has to be worked out before it.
        TellMode(mode);
        if (m_notifyPos && position != m_lastPosition && parent) ::PostMessage(parent, MCIWNDM_NOTIFYPOS, 0, position);
        if (ended) RestartTimer();
        m_lastPosition = position;
    }

    std::unique_ptr<CDeCode> m_decode;
    SIZE m_size{};
    int m_rate = 0;
    int m_count = 0;
    RECT m_dest{};
    bool m_frames = false;
    bool m_paused = false;
    bool m_notifyMode = false;
    bool m_notifyPos = false;
    UINT m_active = 500;
    UINT m_inactive = 2000;
    // No mode or position equals -1, so the first one seen counts as new.
    LONG m_lastMode = -1;
    LONG m_lastPosition = -1;
    WNDPROC m_proc = nullptr;
    std::mutex m_pictureLock;
    std::vector<DWORD> m_picture;
    std::atomic<bool> m_picturePosted{false};
};

// Gives null for a handle that has no window object or belongs to another class, which the public
// calls turn into their fallback.
CMciWnd* Find(HWND window)
{
    return dynamic_cast<CMciWnd*>(CWnd::FromHandle(window));
}

// Runs a call on the video window behind the handle; `fallback` without one.
template <class R, class F>
R OnWindow(HWND window, R fallback, F&& call)
{
    CMciWnd* w = Find(window);
    return w ? static_cast<R>(call(*w)) : fallback;
}

}  // namespace

HWND MCIWndCreateA(HWND parent, HINSTANCE, DWORD style, const char* file)
{
    CWnd* parentWnd = CWnd::FromHandle(parent);
    if (!parentWnd) return nullptr;
    // The upper 16 bits are ordinary window styles, the lower ones MCIWNDF flags. Without WS_CHILD
    // or WS_POPUP the window becomes a visible, bordered child.
    DWORD windowStyle = style & 0xFFFF0000u;
    if (!(windowStyle & (WS_CHILD | WS_POPUP))) windowStyle |= WS_CHILD | WS_VISIBLE | WS_BORDER;
    auto* window = new CMciWnd;
    if (!window->CreateEx(0, AfxRegisterWndClass(0).c_str(), "", windowStyle, RECT{0, 0, 1, 1}, parentWnd, 0)) {
        delete window;
        return nullptr;
    }
    window->SetNotify(style);
    if (!window->OpenMovie(file)) {
        if (!(style & MCIWNDF_NOERRORDLG))
            AfxMessageBox("The video file cannot be played: " + std::string(file ? file : ""), MB_OK | MB_ICONERROR);
        // The window is kept and returned although no movie is open; MCIWndCanPlay tells the
        // caller the difference.
        return window->m_hWnd;
    }
    if (!(style & MCIWNDF_NOAUTOSIZEWINDOW)) {
        const SIZE size = window->MovieSize();
        window->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        // The resize above counts the border, and WM_SIZE sets the target to the smaller client
        // area; setting it again keeps the movie at its own size.
        window->Dest() = RECT{0, 0, size.cx, size.cy};
    }
    // This also starts the timer for the first time.
    window->SetTimers(500, 2000);
    return window->m_hWnd;
}

void MCIWndDestroy(HWND window)
{
    if (CMciWnd* w = Find(window)) w->DestroyWindow();
}

BOOL MCIWndCanPlay(HWND window) { return OnWindow(window, FALSE, [](CMciWnd& w) { return w.CanPlay() ? TRUE : FALSE; }); }
LONG MCIWndPlay(HWND window) { return OnWindow(window, LONG{1}, [](CMciWnd& w) { return w.Play(); }); }
LONG MCIWndStop(HWND window) { return OnWindow(window, LONG{1}, [](CMciWnd& w) { return w.Stop(); }); }
LONG MCIWndPause(HWND window) { return OnWindow(window, LONG{1}, [](CMciWnd& w) { return w.Pause(); }); }
LONG MCIWndResume(HWND window) { return OnWindow(window, LONG{1}, [](CMciWnd& w) { return w.Resume(); }); }
LONG MCIWndGetMode(HWND window) { return OnWindow(window, MCI_MODE_NOT_READY, [](CMciWnd& w) { return w.Mode(); }); }
LONG MCIWndGetLength(HWND window) { return OnWindow(window, LONG{0}, [](CMciWnd& w) { return w.Length(); }); }
LONG MCIWndGetPosition(HWND window) { return OnWindow(window, LONG{0}, [](CMciWnd& w) { return w.Position(); }); }
LONG MCIWndSeek(HWND window, LONG position) { return OnWindow(window, LONG{1}, [&](CMciWnd& w) { return w.Seek(position); }); }
LONG MCIWndHome(HWND window) { return OnWindow(window, LONG{1}, [](CMciWnd& w) { return w.Seek(0); }); }
LONG MCIWndEnd(HWND window) { return OnWindow(window, LONG{1}, [](CMciWnd& w) { return w.SeekEnd(); }); }

LONG MCIWndSetTimeFormat(HWND window, const char* format)
{
    const std::string f = format ? format : "";
    if (f != "frames" && f != "ms") return 1;
    // The format affects how positions and lengths are given and read from now on; the movie
    // itself does not move.
    return OnWindow(window, LONG{1}, [&](CMciWnd& w) { return w.SetFrameFormat(f == "frames"), LONG{0}; });
}

void MCIWndSetTimers(HWND window, UINT active, UINT inactive)
{
    if (CMciWnd* w = Find(window)) w->SetTimers(active, inactive);
}

LONG MCIWndGetDest(HWND window, RECT* rect)
{
    if (!rect) return 1;
    return OnWindow(window, LONG{1}, [&](CMciWnd& w) { return *rect = w.Dest(), LONG{0}; });
}

LONG MCIWndPutDest(HWND window, const RECT* rect)
{
    if (!rect) return 1;
    return OnWindow(window, LONG{1}, [&](CMciWnd& w) {
        // Only the target changes, so the current picture is redrawn there without asking the
        // decoder for a new one.
        w.Dest() = *rect;
        w.Invalidate(FALSE);
        return LONG{0};
    });
}

LONG MCIWndGetSource(HWND window, RECT* rect)
{
    if (!rect) return 1;
    return OnWindow(window, LONG{1}, [&](CMciWnd& w) {
        const SIZE size = w.MovieSize();
        *rect = RECT{0, 0, size.cx, size.cy};
        return LONG{0};
    });
}

// Null means that the handle is no video window; otherwise the result is to be kept and used with
// CallWindowProc.
WNDPROC SubclassMciWindow(HWND window, WNDPROC procedure)
{
    CMciWnd* w = Find(window);
    return w ? w->ReplaceProc(procedure) : nullptr;
}

LRESULT CallWindowProc(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(hwnd, message, wParam, lParam) : 0;
}
