#pragma once

// A movie (AVI, MPEG) played by the system's video window, a child of the owner placed over the
// display area. The window tells the owner of its mode and position itself (1224, 1225); an
// area dragged on it with the mouse goes to the selection handler in the window's coordinates.

#include "media/MovieSource.h"
#include "platform/MciWnd.h"

#include <functional>

class CMciVideoPlayer : public CMovieSource {
public:
    CMciVideoPlayer() = default;
    ~CMciVideoPlayer() override;
    CMciVideoPlayer(const CMciVideoPlayer&) = delete;
    CMciVideoPlayer& operator=(const CMciVideoPlayer&) = delete;

    void SetFrameUnits(int flag) override;
    void Redraw() override;
    int Open() override;
    int Play() override;
    void Stop() override;
    void PauseResume() override;
    void SeekStart() override;
    void SeekEnd() override;
    int GetLength() override;
    int GetPosition() override;
    void Seek(int position) override;
    void SeekFrame(int frame) override;
    int GetPositionFrames() override;
    int GetLengthFrames() override;
    // Drawn on the window over its picture, not kept: the next repaint takes it away.
    void ShowSelection(const RECT& selection) override;
    void ClearPlaying() override { m_playing = false; }
    // Where the video window draws its picture now, in its own coordinates.
    RECT GetPictureRect() const override;

    // Where the area dragged on the window goes.
    void SetSelectionHandler(std::function<void(const RECT&)> handler) { m_onSelection = std::move(handler); }
    HWND GetWindow() const { return m_window; }
    bool IsPaused() const { return m_paused; }
    bool IsPlaying() const { return m_playing; }

private:
    // The window's procedure while it shows the movie: the mouse marks an area on it.
    static LRESULT SelectionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The window's time format from the frame-units flag, and its notification timers.
    void ApplyTimeFormat();
    // Runs `operation` with the window counting in frames.
    template <class F>
    auto InFrames(F&& operation);

    HWND m_window = nullptr;
    WNDPROC m_previousProc = nullptr;
    bool m_paused = false;
    bool m_playing = false;
    std::function<void(const RECT&)> m_onSelection;
};
