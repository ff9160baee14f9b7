/*
 * Plays a movie in a system MCIWnd window and lets the user mark an area on it. Open creates the
 * window, checks that it can play the file, replaces its procedure and fits it into the display
 * area; the other calls work on that window and do little or nothing without it. Messages reach
 * the right object through the Players map, which the destructor must leave before the window
 * goes. Positions are in frames or milliseconds according to m_frameUnits, and the frame calls
 * switch the unit only briefly.
 */
#include "panels/MciVideoPlayer.h"

#include "platform/MessageBox.h"
#include "geometry/FileMessage.h"
#include "media/MovieFileReading.h"
#include "platform/DC.h"
#include "platform/GdiObject.h"
#include "platform/Pen.h"
#include "platform/Wnd.h"
#include "tools/TrackHelpers.h"

#include <map>

namespace {

// In milliseconds, for the active and the inactive timer alike: about ten position notices a
// second.
constexpr UINT kNotifyPeriod = 100;

// The player behind each video window whose procedure it replaced (UI thread only).
std::map<HWND, CMciVideoPlayer*>& Players()
{
    static std::map<HWND, CMciVideoPlayer*> players;
    return players;
}

}  // namespace

CMciVideoPlayer::~CMciVideoPlayer()
{
    if (!m_window) return;
    // Taken off the map first: messages sent while the window is being destroyed then find no
    // player and get 0, instead of reaching an object that is going away.
    Players().erase(m_window);
    MCIWndDestroy(m_window);
}

// Takes over the cursor, hit test and left press; the rest goes to the window's former procedure.
// Answering HTCLIENT everywhere makes the frame count as client area too, so a press there also
// starts marking.
LRESULT CMciVideoPlayer::SelectionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto it = Players().find(hwnd);
    if (it == Players().end()) return 0;
    CMciVideoPlayer* self = it->second;
    switch (message) {
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
        SetProgramCursor(kMarkAreaCursor);
        return 1;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_LBUTTONDOWN: {
        // The casts to short keep the sign of the packed coordinates: 0xFFFF is -1, not 65535.
        const POINT start{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const RECT r = TrackWindowRect(start, CWnd::FromHandle(hwnd));
        if (self->m_onSelection) self->m_onSelection(r);
        return 0;
    }
    default:
        return CallWindowProc(self->m_previousProc, hwnd, message, wParam, lParam);
    }
}

void CMciVideoPlayer::ApplyTimeFormat()
{
    MCIWndSetTimeFormat(m_window, m_frameUnits ? "frames" : "ms");
    MCIWndSetTimers(m_window, kNotifyPeriod, kNotifyPeriod);
}

// Switches the window to frames, runs the operation, then lets ApplyTimeFormat restore the unit
// the flag asks for. The operation has to return a value, because its result is held across the
// switch back.
template <class F>
auto CMciVideoPlayer::InFrames(F&& operation)
{
    MCIWndSetTimeFormat(m_window, "frames");
    auto result = operation();
    ApplyTimeFormat();
    return result;
}

// Without a window the flag is only stored; Open applies it as its last step.
void CMciVideoPlayer::SetFrameUnits(int flag)
{
    m_frameUnits = flag;
    if (m_window) ApplyTimeFormat();
}

// Returns 1 when the window is ready and 0 on failure. A window that is already open is kept and
// only rewound.
int CMciVideoPlayer::Open()
{
    if (m_window) {
        MCIWndHome(m_window);
    } else {
        CWnd* owner = CWnd::FromHandle(m_owner);
        if (!owner) return 0;
        // The window's own box would name the file without saying why: the player tells both.
        m_window = MCIWndCreateA(m_owner, nullptr,
                                 WS_CHILD | MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU | MCIWNDF_NOTIFYMODE | MCIWNDF_NOTIFYPOS | MCIWNDF_NOERRORDLG,
                                 m_fileName.c_str());
        CWnd* window = CWnd::FromHandle(m_window);
        if (!window) return 0;
        // Checked before the window is registered or its procedure replaced, so a failure has just
        // the window to undo. Clearing the handle lets a later Open try again.
        if (!MCIWndCanPlay(m_window)) {
            MCIWndDestroy(m_window);
            m_window = nullptr;
            AfxMessageBox(FileMessageText("The video file cannot be played: " + m_fileName, m_fileName,
                                          ReadFailureReason(m_fileName, NotAMovieReason())),
                          MB_OK | MB_ICONERROR);
            return 0;
        }
        window->EnableWindow(TRUE);
        // Registered before the procedure is replaced, since SelectionProc answers 0 for a window
        // it cannot find here.
        Players()[m_window] = this;
        m_previousProc = SubclassMciWindow(m_window, &CMciVideoPlayer::SelectionProc);
        // Hidden while its frame style, size and place change, so it appears only where it
        // belongs.
        window->ShowWindow(SW_HIDE);
        window->ModifyStyleEx(0, WS_EX_DLGMODALFRAME);
        RECT video{};
        // Read before MoveWindow, so m_sourceRect holds the destination at the window's first
        // size. The source rectangle gives the movie's own size for the fit.
        MCIWndGetDest(m_window, &m_sourceRect);
        MCIWndGetSource(m_window, &video);
        m_videoRect = FitVideoRect(m_area, video.right - video.left, video.bottom - video.top);
        MCIWndHome(m_window);
        window->UpdateWindow();
        window->MoveWindow(m_videoRect);
        owner->Invalidate();
        window->ShowWindow(SW_SHOW);
    }
    ApplyTimeFormat();
    return 1;
}

void CMciVideoPlayer::Redraw()
{
    if (CWnd* window = CWnd::FromHandle(m_window))
        window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME | RDW_ALLCHILDREN);
}

int CMciVideoPlayer::Play()
{
    // Opens the movie on first use, so a caller need not call Open itself.
    if (!m_window && !Open()) return 0;
    const LONG result = MCIWndPlay(m_window);
    m_paused = false;
    m_playing = true;
    // MCI reports success as 0; callers get 1 for it.
    return result == 0 ? 1 : 0;
}

void CMciVideoPlayer::Stop()
{
    if (!m_window) return;
    MCIWndStop(m_window);
    m_playing = false;
}

void CMciVideoPlayer::PauseResume()
{
    if (!m_window) return;
    // The player's own flag, not the window's mode, decides between pausing and resuming.
    if (m_paused) {
        MCIWndResume(m_window);
        m_paused = false;
    } else {
        MCIWndPause(m_window);
        m_paused = true;
    }
}

void CMciVideoPlayer::SeekStart()
{
    if (m_window) MCIWndHome(m_window);
}

void CMciVideoPlayer::SeekEnd()
{
    if (m_window) MCIWndEnd(m_window);
}

// The position is in the unit set by SetFrameUnits, as are GetLength and GetPosition; use
// SeekFrame for a frame number whatever the unit.
void CMciVideoPlayer::Seek(int position)
{
    if (m_window) MCIWndSeek(m_window, position);
}

int CMciVideoPlayer::GetLength() { return m_window ? static_cast<int>(MCIWndGetLength(m_window)) : 0; }

int CMciVideoPlayer::GetPosition() { return m_window ? static_cast<int>(MCIWndGetPosition(m_window)) : 0; }

void CMciVideoPlayer::SeekFrame(int frame)
{
    if (m_window) InFrames([&] { return MCIWndSeek(m_window, frame); });
}

int CMciVideoPlayer::GetPositionFrames()
{
    return m_window ? static_cast<int>(InFrames([&] { return MCIWndGetPosition(m_window); })) : 0;
}

int CMciVideoPlayer::GetLengthFrames()
{
    return m_window ? static_cast<int>(InFrames([&] { return MCIWndGetLength(m_window); })) : 0;
}

RECT CMciVideoPlayer::GetPictureRect() const
{
    // The window's own destination rectangle, read each time: the picture is wherever the
    // window draws it now, not where it was placed at opening.
    RECT dest{};
    // MCIWndGetDest returns 0 on success; a failure or a missing window gives an empty rectangle.
    if (m_window && MCIWndGetDest(m_window, &dest) == 0) return dest;
    return RECT{};
}

void CMciVideoPlayer::ShowSelection(const RECT& selection)
{
    CWnd* window = CWnd::FromHandle(m_window);
    // Drawn while the video plays too (the dialog's timer draws it again over every frame).
    if (!window) return;
    const RECT r = VideoToWindowRect(selection);
    // Skipped only when both width and height are empty; a selection flat in one direction is
    // still drawn as a line.
    if (r.right <= r.left && r.bottom <= r.top) return;
    CClientDC dc(window);
    CPen pen(PS_SOLID, 3, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    // Without a fill the picture stays visible inside the outline.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(r.left, r.top + 1, r.right - 2, r.bottom - 2);
    dc.SelectObject(old);
}
