/*
 * Plays a movie for an owner window and copies clipped frames out of movie files. Opening creates
 * the decoder and sets the video, source and selection rectangles that redrawing and coordinate
 * mapping rely on. Seeks and positions are converted between the owner's units and the decoder's
 * frames. During playback the decoder calls back on its own thread, and news reaches the owner as
 * posted messages. Grabbing works apart from the player, with a decoder of its own for each call.
 */
#include "media/MovieSource.h"

#include "geometry/FileMessage.h"
#include "media/MovieFileReading.h"
#include "platform/DeCode.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>

namespace {

// The last n characters in lower case, or the whole name when it is shorter.
std::string LowerEnding(const std::string& name, std::size_t n)
{
    std::string e = name.size() >= n ? name.substr(name.size() - n) : name;
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

// Rectangles that miss each other or only touch give the all-zero rectangle, not one with swapped
// edges, so callers may subtract edges without getting a negative size.
RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return RECT{};
    return r;
}

}  // namespace

RECT FitVideoRect(const RECT& area, int w, int h)
{
    const int aw = area.right - area.left, ah = area.bottom - area.top;
    if (aw <= 0 || ah <= 0 || w <= 0 || h <= 0) return RECT{};
    // Compares how far each side must shrink; the larger ratio limits. For 640 x 480 in 400 x 200
    // the height limits (2.4 against 1.6), so the width is 640 * 200 / 480 = 266 and the left
    // margin 67.
    if (static_cast<double>(h) / ah >= static_cast<double>(w) / aw) {
        const int shown = static_cast<int>(static_cast<long long>(w) * ah / h);
        const int left = area.left + (aw - shown) / 2;
        return RECT{left, area.top, left + shown, area.bottom};
    }
    // Here the width limits: 640 x 360 in 400 x 300 is shown 225 high with 37 above it. The
    // product is taken in 64 bits so that large sizes do not overflow.
    const int shown = static_cast<int>(static_cast<long long>(h) * aw / w);
    const int top = area.top + (ah - shown) / 2;
    return RECT{area.left, top, area.right, top + shown};
}

// The picture's corner is taken off before scaling: with a 320 wide picture at left 10 and a 640
// wide source, x 60 becomes (60 - 10) * 2 = 100. Clipping comes last, in video pixels, so a drag
// beyond the picture's edge ends at the edge.
RECT CMovieSource::WindowToVideoRect(const RECT& r) const
{
    const RECT p = GetPictureRect();
    const int pw = p.right - p.left, ph = p.bottom - p.top;
    if (pw <= 0 || ph <= 0) return RECT{};
    const double sx = static_cast<double>(m_sourceRect.right - m_sourceRect.left) / pw;
    const double sy = static_cast<double>(m_sourceRect.bottom - m_sourceRect.top) / ph;
    const RECT mapped{static_cast<int>((r.left - p.left) * sx), static_cast<int>((r.top - p.top) * sy),
                      static_cast<int>((r.right - p.left) * sx), static_cast<int>((r.bottom - p.top) * sy)};
    return Intersect(mapped, m_sourceRect);
}

// Scales first and then adds the picture's corner: video x 100 at half size with the picture at
// left 10 shows at 60. The result is not clipped.
RECT CMovieSource::VideoToWindowRect(const RECT& v) const
{
    const RECT p = GetPictureRect();
    const int sw = m_sourceRect.right - m_sourceRect.left, sh = m_sourceRect.bottom - m_sourceRect.top;
    if (sw <= 0 || sh <= 0) return RECT{};
    const double sx = static_cast<double>(p.right - p.left) / sw, sy = static_cast<double>(p.bottom - p.top) / sh;
    return RECT{p.left + static_cast<int>(v.left * sx), p.top + static_cast<int>(v.top * sy), p.left + static_cast<int>(v.right * sx),
                p.top + static_cast<int>(v.bottom * sy)};
}

CQtMovieSource::CQtMovieSource() = default;

CQtMovieSource::~CQtMovieSource()
{
    // Playback was started with this object as the callback's context, so it is stopped before the
    // members go.
    if (m_decode) m_decode->Stop();
}

bool CQtMovieSource::IsFlash() const
{
    return LowerEnding(m_fileName, 3) == "swf";
}

int CQtMovieSource::Open()
{
    if (m_decode) m_decode->Stop();
    m_decode = CreateMovieDecoder(IsFlash() ? MovieDecoderKind::Flash : MovieDecoderKind::QuickTime);
    if (!m_decode || !m_decode->Open(m_fileName.c_str())) {
        // A movie FFmpeg cannot read gets the same word whatever its kind.
        AfxMessageBox(FileMessageText("Open File Error!", m_fileName, ReadFailureReason(m_fileName, NotAMovieReason())));
        // Without a decoder the other methods do nothing or return zero or null, and the next Play
        // tries to open the file again.
        m_decode.reset();
        return 0;
    }
    m_size = m_decode->GetSize();
    m_videoRect = FitVideoRect(m_area, m_size.cx, m_size.cy);
    m_sourceRect = RECT{0, 0, m_size.cx, m_size.cy};
    // Until the user marks something, the selection is the whole picture.
    m_selection = m_sourceRect;
    // Asks for the first frame at once, as GetPicture hands out the decoder's current pixels and
    // the owner may paint before any Play.
    m_decode->GoToFrame(0, nullptr);
    return 1;
}

void CQtMovieSource::Redraw()
{
    // FALSE leaves the background unerased, which avoids flicker between frames.
    if (m_decode && m_owner) InvalidateRect(m_owner, &m_videoRect, FALSE);
}

bool CQtMovieSource::IsPlaying()
{
    return m_decode && !m_decode->IsNotPlaying();
}

const DWORD* CQtMovieSource::GetPicture()
{
    return m_decode ? m_decode->GetCurrentPixels() : nullptr;
}

void CQtMovieSource::Progress(void* context)
{
    // The decoder's thread: only messages go to the owner, which draws on its own thread.
    auto* self = static_cast<CQtMovieSource*>(context);
    if (!self->m_owner) return;
    // On the last call both messages go out, the end first and then the position. The position is
    // sent one higher than GetPosition: frame 40 is reported as 41 in frame units.
    if (self->m_decode->IsNotPlaying()) PostMessage(self->m_owner, kMovieModeMessage, 0, kMovieModeEnded);
    PostMessage(self->m_owner, kMoviePositionMessage, 0, self->GetPosition() + 1);
}

int CQtMovieSource::Play()
{
    // Opens the file on demand. Play starts over from frame 0, even after a pause; continuing from
    // where it stopped is left to PauseResume.
    if (!m_decode && !Open()) return 0;
    m_decode->GoToFrame(0, nullptr);
    m_paused = false;
    return m_decode->Play(nullptr, this, &CQtMovieSource::Progress);
}

void CQtMovieSource::Stop()
{
    if (!m_decode) return;
    m_decode->Stop();
    Redraw();
}

void CQtMovieSource::PauseResume()
{
    if (!m_decode) return;
    // Resuming does not seek first, so playback goes on from the decoder's current frame.
    if (m_paused) {
        m_decode->Play(nullptr, this, &CQtMovieSource::Progress);
        m_paused = false;
    } else {
        m_decode->Stop();
        m_paused = true;
    }
}

void CQtMovieSource::SeekFrame(int frame)
{
    if (!m_decode) return;
    // Only the lower end is limited here; a frame past the end is passed on to the decoder.
    m_decode->GoToFrame(std::max(frame, 0), nullptr);
    Redraw();
}

void CQtMovieSource::SeekStart() { SeekFrame(0); }

void CQtMovieSource::SeekEnd()
{
    // A frame count of 0 gives -1, which SeekFrame raises to 0.
    if (m_decode) SeekFrame(m_decode->GetFrameCount() - 1);
}

void CQtMovieSource::Seek(int position)
{
    if (!m_decode) return;
    if (m_frameUnits) {
        SeekFrame(position);
        return;
    }
    // Without a frame rate every position is frame 0.
    const int rate = m_decode->GetFrameRate();
    // Milliseconds to frames, rounded down: 2500 ms at rate 24 is frame 60.
    SeekFrame(rate > 0 ? static_cast<int>(static_cast<long long>(position) * rate / 1000) : 0);
}

namespace {

// Frames as milliseconds at the rate: 0 without a rate, and never negative.
int FramesToMs(int frames, int rate)
{
    if (rate <= 0) return 0;
    // 60 frames at rate 24 are 2500 ms, 50 frames are 2083. The product is 64 bits wide, since
    // more than about 2.1 million frames times 1000 would overflow an int.
    const long long ms = static_cast<long long>(frames) * 1000 / rate;
    return ms < 0 ? 1 : static_cast<int>(ms);
}

}  // namespace

int CQtMovieSource::GetLength()
{
    if (!m_decode) return 0;
    const int n = m_decode->GetFrameCount();
    return m_frameUnits ? n : FramesToMs(n, m_decode->GetFrameRate());
}

int CQtMovieSource::GetPosition()
{
    if (!m_decode) return 0;
    // A decoder that reports a frame below zero counts as standing at the start.
    const int f = std::max(m_decode->GetCurrentFrame(), 0);
    return m_frameUnits ? f : FramesToMs(f, m_decode->GetFrameRate());
}

int CQtMovieSource::GetPositionFrames() { return m_decode ? std::max(m_decode->GetCurrentFrame(), 0) : 0; }
int CQtMovieSource::GetLengthFrames() { return m_decode ? m_decode->GetFrameCount() : 0; }

void CQtMovieSource::ShowSelection(const RECT& selection)
{
    // Held in video pixels; a selection wholly outside the picture becomes empty.
    m_selection = Intersect(selection, RECT{0, 0, m_size.cx, m_size.cy});
}

// In frame units the fraction is cut off, so 5.9 gives 5. In seconds, 0.5 in a movie of 10000 ms
// and 250 frames gives 12.5, cut to 12. Without a length the step stays 0 and is raised to 1;
// clamping before the cast keeps huge values within an int.
int GrabStep(double interval, int frameUnits, int lengthMs, int lengthFrames)
{
    long long step = 0;
    if (frameUnits) step = static_cast<long long>(interval);
    else if (lengthMs > 0) step = static_cast<long long>(interval * 1000.0 * lengthFrames / lengthMs);
    return static_cast<int>(std::clamp<long long>(step, 1, 1 << 30));
}

int GrabFrame(const std::string& path, int first, int& count, int step, DWORD** frames, RECT& clip,
              GrabCancel cancel, void* context, std::string* cut)
{
    if (cut) cut->clear();
    std::unique_ptr<CDeCode> decode =
        CreateMovieDecoder(LowerEnding(path, 4) == ".swf" ? MovieDecoderKind::Flash : MovieDecoderKind::QuickTime);
    if (!decode || !decode->Open(path.c_str())) {
        // Nothing has been allocated at this point, and a count of 0 keeps FreeFrame from touching
        // the array.
        count = 0;
        return 0;
    }
    const SIZE size = decode->GetSize();
    const int total = decode->GetFrameCount();
    count = std::min(count, total);
    step = std::max(step, 1);
    int frame = std::max(first, 0);
    for (int i = 0; i < count; ++i) {
        // Capping count by the total is not enough once frames are skipped: 10 frames from 90 in
        // steps of 5 out of 100 read 90 and 95, then stop with count 2.
        if (frame >= total) {
            count = i;
            break;
        }
        // Writes the clipped rectangle back to the caller. After the first round it no longer
        // changes, so the buffers are all of one size. A clip outside the picture leaves no width
        // or height, and the loop ends with count 0.
        clip = Intersect(clip, RECT{0, 0, size.cx, size.cy});
        const int w = clip.right - clip.left, h = clip.bottom - clip.top;
        const DWORD* picture = w > 0 && h > 0 ? ReadMovieFrame(*decode, frame) : nullptr;
        if (!picture) {
            // A movie cut short ends at the last frame it holds, not at the one its header claims.
            if (cut && w > 0 && h > 0 && decode->GetCurrentFrame() < frame)
                *cut = MovieCutNote(decode->GetCurrentFrame() + 1, total);
            count = i;
            break;
        }
        // The caller's array needs room for the count asked for; entries from the returned count
        // on are not written.
        frames[i] = new DWORD[static_cast<std::size_t>(w) * h];
        // Copied row by row because the widths differ: with a 640 wide picture and a clip at left
        // 20, top 10, the first row starts at pixel 6420.
        for (int y = 0; y < h; ++y)
            std::memcpy(frames[i] + static_cast<std::size_t>(y) * w,
                        picture + static_cast<std::size_t>(clip.top + y) * size.cx + clip.left,
                        static_cast<std::size_t>(w) * sizeof(DWORD));
        // Asked after the copy, so the frame just stored is included in the count.
        if (cancel && cancel(context)) {
            count = i + 1;
            break;
        }
        frame += step;
    }
    return 1;
}

// Frees the buffers but not the array that holds them. Pointers are set to null, so a second call
// does no harm, and a null array is skipped. Each entry below count must be null or come from
// GrabFrame.
void FreeFrame(DWORD** frames, int count)
{
    for (int i = 0; frames && i < count; ++i) {
        delete[] frames[i];
        frames[i] = nullptr;
    }
}
