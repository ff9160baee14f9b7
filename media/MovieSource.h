#pragma once

// A movie played inside a window for Grab Frames: open, play, pause, seek, lengths and
// positions in frames or milliseconds, the video placed in a display area, and a rectangle the
// user marks mapped into video pixels. The owner window is told about the player as a system
// video window tells its parent: message 1224 when the mode changes (lParam 525 stopped, 11 the
// end reached) and 1225 when the position moves (lParam the position), both posted.

#include "platform/WinUser.h"

#include <atomic>
#include <memory>
#include <string>

class CDeCode;

constexpr UINT kMovieModeMessage = 1224;
constexpr UINT kMoviePositionMessage = 1225;
constexpr LPARAM kMovieModeStopped = 525;
constexpr LPARAM kMovieModeEnded = 11;

// The video (w x h) fitted into the area, keeping its shape and centred across; empty when the
// area or the video has no width or height.
RECT FitVideoRect(const RECT& area, int w, int h);

class CMovieSource {
public:
    virtual ~CMovieSource() = default;
    virtual void SetFileName(const std::string& name) { m_fileName = name; }
    virtual void SetOwner(HWND owner) { m_owner = owner; }
    virtual void SetDisplayRect(const RECT& area) { m_area = area; }
    virtual RECT GetVideoRect() const { return m_videoRect; }
    virtual RECT GetSourceRect() const { return m_sourceRect; }
    virtual void Redraw() = 0;
    virtual void SetFrameUnits(int flag) { m_frameUnits = flag; }
    virtual int Open() = 0;
    virtual int Play() = 0;
    virtual void Stop() = 0;
    virtual void PauseResume() = 0;
    virtual void SeekStart() = 0;
    virtual void SeekEnd() = 0;
    virtual int GetLength() = 0;
    virtual int GetPosition() = 0;
    virtual void Seek(int position) = 0;
    virtual void SeekFrame(int frame) = 0;
    virtual int GetPositionFrames() = 0;
    virtual int GetLengthFrames() = 0;
    virtual void ShowSelection(const RECT& selection) = 0;
    virtual void ClearPlaying() {}
    // Where the picture is drawn, in the coordinates that an area dragged on it comes in: the
    // owner's for a picture the owner draws, the video window's own for one that draws itself.
    // The picture, the red mark and the mapping of a dragged area all follow it, so that they
    // agree whatever the player did since it was opened.
    virtual RECT GetPictureRect() const { return m_videoRect; }
    // A rectangle over the picture to video pixels (scaled by source / picture size), clipped
    // to the source.
    RECT WindowToVideoRect(const RECT& r) const;
    // Video pixels to where they show over the picture: the other way round.
    RECT VideoToWindowRect(const RECT& v) const;

    int GetFrameUnits() const { return m_frameUnits; }
    const std::string& GetFileName() const { return m_fileName; }

protected:
    RECT m_videoRect{};
    RECT m_sourceRect{};
    std::string m_fileName;
    HWND m_owner = nullptr;
    RECT m_area{};
    int m_frameUnits = 0;
};

// Movies decoded by the codec library's decoders (any file FFmpeg reads; ".swf" through the Flash
// decoder). The owner paints the current picture (GetPicture) into the video rectangle.
class CQtMovieSource : public CMovieSource {
public:
    CQtMovieSource();
    ~CQtMovieSource() override;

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
    void ShowSelection(const RECT& selection) override;

    bool IsOpen() const { return m_decode != nullptr; }
    bool IsPaused() const { return m_paused; }
    bool IsPlaying();
    // The current picture (w x h, top row first), null before the first frame.
    const DWORD* GetPicture();
    SIZE GetVideoSize() const { return m_size; }
    RECT GetSelection() const { return m_selection; }

private:
    static void Progress(void* context);
    // Which decoder the name's ending asks for: the Flash one for "swf".
    bool IsFlash() const;

    std::unique_ptr<CDeCode> m_decode;
    SIZE m_size{};
    RECT m_selection{};
    bool m_paused = false;
};

// Reads up to count frames from `first` on, every step-th, clipped to the rectangle, into
// buffers of clip width x clip height 32-bit pixels (top row first) that the caller frees with
// FreeFrame. Count and clip come back as read. `cancel` is asked between frames (true stops,
// keeping the frame just read). Nonzero when the file could be read. cut, when given, gets what
// is said of a movie that ends before the frames its header claims (MovieCutNote), else "".
using GrabCancel = bool (*)(void* context);
int GrabFrame(const std::string& path, int first, int& count, int step, DWORD** frames, RECT& clip,
              GrabCancel cancel, void* context, std::string* cut = nullptr);
void FreeFrame(DWORD** frames, int count);

// The step between grabbed frames: the interval itself in frame units, else the interval in
// seconds as frames of the source (at least 1 either way).
int GrabStep(double interval, int frameUnits, int lengthMs, int lengthFrames);
