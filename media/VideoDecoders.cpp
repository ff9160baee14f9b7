/*
 * Opens a movie file and turns a requested frame number into a texture-sized picture, with one
 * decoder class for each group of formats. Open first closes what was open, then records the frame
 * count and video size and calls BuildMask. DecodeFrame depends on those fields: it wraps the
 * number into range, gets the pixels from the format's reader and hands them to a converter
 * together with the mask. Close drops the reader's data and zeroes the count, after which
 * DecodeFrame returns false until the next Open.
 */
#include "media/VideoDecoders.h"

#include "gif/GifImage.h"
#include "gif/ImageFileStream.h"
#include "media/VideoPicture.h"
#include "platform/DeCode.h"

#include <algorithm>
#include <cctype>

namespace {

// Index into a sequence of n items that repeats; negative indices count back from the end.
int Wrap(int index, int n) { return n > 0 ? ((index % n) + n) % n : 0; }

}  // namespace

std::string VideoFileEnding(const std::string& name)
{
    // The dot is not looked at: "a.flc" gives "flc", and a name shorter than three characters is
    // used whole.
    std::string e = name.size() >= 3 ? name.substr(name.size() - 3) : name;
    // toupper is undefined for negative values, so a char above 127 has to pass through unsigned
    // char first.
    for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e;
}

std::unique_ptr<CVideoDecoder> CreateVideoDecoder(const std::string& name)
{
    const std::string e = VideoFileEnding(name);
    if (e == "GIF") return std::make_unique<CGifVideoDecoder>();
    if (e == "FLC" || e == "FLI") return std::make_unique<CFlcVideoDecoder>();
    if (e == "AVI") return std::make_unique<CAviVideoDecoder>();
    return std::make_unique<CMovieVideoDecoder>();
}

int CGifVideoDecoder::Open(const std::string& name, int)
{
    Close();
    CImageFileStream stream(name, "rb");
    if (!stream.IsOpen()) return 0;
    CGifImage gif;
    gif.SetRawFrames(true);
    std::vector<CDibImage> frames;
    if (!gif.Decode(&stream, &frames, true, nullptr) || frames.empty()) return 0;
    m_loops = gif.GetLoops();
    m_comment = gif.GetCommentText();
    // The count is taken before the cut, so a file of 1500 frames reports 1500 while 1024 are
    // kept. DecodeFrame wraps by the kept number, so index 1024 shows frame 0 again.
    m_frameCount = static_cast<int>(frames.size());
    if (frames.size() > kMaxFrames) frames.resize(kMaxFrames);
    // Shown on the file's logical screen, as the import and viewers show it.
    const SIZE canvas = GifCanvasSize(gif.GetScreenWidth(), gif.GetScreenHeight(), frames);
    const LONG w = canvas.cx, h = canvas.cy;
    for (const CDibImage& f : frames) {
        m_info.push_back({f.GetTransIndex() >= 0, static_cast<int>(f.GetFrameDelay()), f.GetDisposal(),
                          static_cast<int>(f.GetNumColors())});
    }
    if (w <= 0 || h <= 0) return 0;
    m_frames = std::move(frames);
    m_fileName = name;
    m_size = SIZE{w, h};
    m_compose.Reset(w, h);
    BuildMask();
    return 1;
}

void CGifVideoDecoder::Close()
{
    CVideoDecoder::Close();
    m_frames.clear();
    m_info.clear();
    m_compose.Reset(0, 0);
    m_frameCount = 0;
}

bool CGifVideoDecoder::DecodeFrame(int frame, DWORD* picture)
{
    if (m_frames.empty()) return false;
    const int index = Wrap(frame, static_cast<int>(m_frames.size()));
    // A GIF frame builds on the ones before it, so the composed state can only move forward. With
    // 5 frames composed, index 4 is already in the picture and is reused, index 7 adds frames 5 to
    // 7, and index 3 clears the state and composes 0 to 3 again.
    if (index < m_compose.composed - 1) m_compose.Reset(m_size.cx, m_size.cy);
    while (m_compose.composed <= index) ComposeGifFrame(m_compose, m_frames[static_cast<std::size_t>(m_compose.composed)]);
    ConvertArgbFrame(m_compose.picture.data(), m_size.cx, m_size.cy, GetMask(), picture);
    return true;
}

int CFlcVideoDecoder::Open(const std::string& name, int)
{
    Close();
    if (!m_file.Open(name, nullptr, true)) return 0;
    m_frameCount = m_file.GetFrameCount();
    m_stored = std::min(m_frameCount, kMaxFrames);
    m_size = SIZE{m_file.GetWidth(), m_file.GetHeight()};
    // Rows are packed without padding, as ConvertArgbFrame steps through its source by exactly the
    // width.
    m_pixels.assign(static_cast<std::size_t>(m_size.cx) * static_cast<std::size_t>(m_size.cy), 0);
    m_fileName = name;
    BuildMask();
    return m_stored > 0 ? 1 : 0;
}

void CFlcVideoDecoder::Close()
{
    CVideoDecoder::Close();
    m_file.Close();
    m_pixels.clear();
    m_frameCount = m_stored = 0;
}

bool CFlcVideoDecoder::DecodeFrame(int frame, DWORD* picture)
{
    if (m_stored <= 0 || !m_file.ReadFrame(Wrap(frame, m_stored), m_pixels.data(), m_size.cx)) return false;
    ConvertArgbFrame(m_pixels.data(), m_size.cx, m_size.cy, GetMask(), picture);
    return true;
}

int CAviVideoDecoder::Open(const std::string& name, int)
{
    Close();
    if (!m_reader.Open(name)) return 0;
    m_frameCount = m_reader.GetFrameCount();
    m_size = SIZE{m_reader.GetWidth(), m_reader.GetHeight()};
    m_fileName = name;
    BuildMask();
    return m_frameCount > 0 ? 1 : 0;
}

void CAviVideoDecoder::Close()
{
    CVideoDecoder::Close();
    m_reader.Close();
    m_frameCount = 0;
}

// Gives the rows as the reader stores them, without mask or centring; DecodeFrame builds its
// picture from the same call. Negative indices count from the end: -1 of 10 frames reads frame 9.
const BYTE* CAviVideoDecoder::ReadFrame(int index)
{
    if (m_frameCount <= 0 || !m_reader.IsOpen()) return nullptr;
    return m_reader.GetFrame(Wrap(index, m_frameCount));
}

bool CAviVideoDecoder::DecodeFrame(int frame, DWORD* picture)
{
    const BYTE* rows = ReadFrame(frame);
    if (!rows) return false;
    ConvertBgrFrame(rows, m_size.cx, m_size.cy, CAviReader::RowBytes(m_size.cx), GetMask(), picture);
    return true;
}

// Constructor and destructor are defined here because the header only declares CDeCode, and
// unique_ptr needs the complete type to delete it.
CMovieVideoDecoder::CMovieVideoDecoder() = default;
// The decode thread calls DecodeFrame, which uses m_decode, so the thread has to end before the
// members are destroyed.
CMovieVideoDecoder::~CMovieVideoDecoder() { StopRing(); }

int CMovieVideoDecoder::Open(const std::string& name, int)
{
    Close();
    const std::string e = VideoFileEnding(name);
    // CreateVideoDecoder sends AVI names to CAviVideoDecoder, so the AVI choice here applies only
    // when this class is created directly.
    m_decode.reset(e == "SWF" ? CreateFlashDecode() : e == "AVI" ? CreateAVIDeCode() : CreateQTDecode());
    if (!m_decode || !m_decode->Open(name.c_str())) {
        m_decode.reset();
        return 0;
    }
    m_frameCount = m_decode->GetFrameCount();
    m_size = m_decode->GetSize();
    m_fileName = name;
    BuildMask();
    return m_frameCount > 0 && m_size.cx > 0 && m_size.cy > 0 ? 1 : 0;
}

void CMovieVideoDecoder::Close()
{
    CVideoDecoder::Close();
    m_decode.reset();
    m_frameCount = 0;
}

bool CMovieVideoDecoder::DecodeFrame(int frame, DWORD* picture)
{
    if (!m_decode) return false;
    const DWORD* pixels = m_decode->GoToFrame(Wrap(frame, m_frameCount), nullptr);
    if (!pixels) return false;
    ConvertArgbFrame(pixels, m_size.cx, m_size.cy, GetMask(), picture);
    return true;
}
