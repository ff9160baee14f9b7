/*
 * Writes an AVI file with one video stream and at most one sound stream. Create leaves room for
 * the headers; WriteFrame and AddSound then append chunks at m_end through WriteChunk, which notes
 * each one in m_index. Sizes and counts are known only at the end, so Close writes the index
 * behind the last chunk and the headers into the space kept at the front. Until then the file is
 * not a readable AVI.
 */
#include "media/AviWriter.h"

#include "media/WaveFileReader.h"

#include <cstring>
#include <utility>

#include <sys/types.h>

namespace {

// One chooser shared by all writers. As a function's static it is built on first use, so it can be
// set at any point of the program's start.
AviFormatChooser& Chooser()
{
    static AviFormatChooser chooser;
    return chooser;
}

// The first letter goes into the lowest byte, so writing the number low byte first puts the
// letters in the file in reading order. The array of 5 admits only four-letter literals.
constexpr DWORD Id(const char (&s)[5])
{
    return static_cast<DWORD>(static_cast<BYTE>(s[0])) | (static_cast<DWORD>(static_cast<BYTE>(s[1])) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(s[2])) << 16) | (static_cast<DWORD>(static_cast<BYTE>(s[3])) << 24);
}

constexpr DWORD kKeyFrame = 0x10;     // AVIIF_KEYFRAME
constexpr DWORD kHasIndex = 0x10;     // AVIF_HASINDEX
constexpr DWORD kIsInterleaved = 0x100;

// The header area before the frames: RIFF, the header list with both streams' headers, the
// codec's set-up bytes, and a JUNK chunk over what is left.
std::size_t HeaderArea(std::size_t extradata) { return 2048 + ((extradata + 1) & ~std::size_t{1}); }

// Builds headers in memory byte by byte, low byte first, whatever the machine's own order: u16 of
// 0x1234 gives 34 12. Each call returns the object, so the fields can be chained in file order.
struct Out {
    std::vector<BYTE> v;
    Out& u8(int x) { v.push_back(static_cast<BYTE>(x)); return *this; }
    Out& u16(int x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
    Out& u32(DWORD x) { return u16(static_cast<int>(x & 0xFFFF)).u16(static_cast<int>(x >> 16)); }
    Out& add(const std::vector<BYTE>& b) { v.insert(v.end(), b.begin(), b.end()); return *this; }
    Out& chunk(DWORD id, const std::vector<BYTE>& body)
    {
        // The size field holds the length without padding: a body of 5 bytes is written as size 5,
        // then the bytes and one zero, 14 bytes in all.
        u32(id).u32(static_cast<DWORD>(body.size())).add(body);
        if (body.size() & 1) u8(0);
        return *this;
    }
    Out& list(DWORD type, const std::vector<BYTE>& body)
    {
        // The size counts the four-letter type and the body, but not the 8 bytes before them.
        return u32(Id("LIST")).u32(static_cast<DWORD>(body.size() + 4)).u32(type).add(body);
    }
};

}  // namespace

void SetAviFormatChooser(AviFormatChooser chooser) { Chooser() = std::move(chooser); }

CAviWriter::~CAviWriter() { Close(); }

int CAviWriter::Create(const std::string& path, int rate, SIZE size, HWND owner)
{
    Close();
    // The upper limit keeps both sides within the 16-bit fields of the stream header, and a rate
    // below 1 would break the division in WriteHeaders.
    if (size.cx < 1 || size.cy < 1 || size.cx > 16384 || size.cy > 16384 || rate < 1) return 0;
    AviVideoFormat format;
    if (Chooser() && !Chooser()(owner, format)) return 0;
    m_format = format;
    m_width = size.cx;
    m_height = size.cy;
    m_rate = rate;
    if (format.compressor != AviVideoFormat::kFullFrames) {
        CVideoEncoder::Settings s;
        s.codec = format.compressor == AviVideoFormat::kMotionJpeg ? CVideoEncoder::kMjpeg
                  : format.compressor == AviVideoFormat::kMpeg4    ? CVideoEncoder::kMpeg4
                                                                   : CVideoEncoder::kFfv1;
        s.width = m_width;
        s.height = m_height;
        s.timeBaseDen = rate;
        s.quality = format.quality;
        s.keyInterval = format.keyInterval;
        s.dataRate = format.dataRate * 1024;
        // Opened before the file, because "w+b" empties an existing file and a codec that fails
        // should not cost the user that one. Its set-up bytes also decide where the frames start.
        if (!m_encoder.Open(s)) return 0;
    }
    m_file = std::fopen(path.c_str(), "w+b");
    if (!m_file) {
        m_encoder.Close();
        return 0;
    }
    m_path = path;
    m_bgr.assign(static_cast<std::size_t>(RowBytes(m_width)) * m_height, 0);
    // The frames start behind the header area and the "movi" list's header.
    m_end = HeaderArea(m_encoder.GetExtradata().size()) + 12;
    m_index.clear();
    m_frames = 0;
    m_largestVideo = 0;
    m_hasSound = false;
    m_soundBlocks = 0;
    m_largestSound = 0;
    return 1;
}

bool CAviWriter::WriteChunk(DWORD id, const BYTE* data, std::size_t size, bool key)
{
    const std::size_t padded = size + (size & 1);
    // What the file would hold with this chunk, every index entry and the index's header.
    const std::uint64_t after = m_end + 8 + padded + (m_index.size() + 1) * 16 + 8;
    // Refused before anything is written, so there is still room to finish the file with its
    // index.
    if (after > m_sizeLimit) return false;
    // Index offsets count from the letters "movi", 8 bytes into the list header. The first chunk
    // lies 12 bytes in, so its offset is 4.
    const std::size_t moviType = HeaderArea(m_encoder.GetExtradata().size()) + 8;
    Out head;
    head.u32(id).u32(static_cast<DWORD>(size));
    if (fseeko(m_file, static_cast<off_t>(m_end), SEEK_SET) != 0 || std::fwrite(head.v.data(), 1, 8, m_file) != 8 ||
        (size && std::fwrite(data, 1, size, m_file) != size) || ((size & 1) && std::fputc(0, m_file) == EOF))
        return false;
    // The index and m_end move on only after the whole chunk is written. A chunk that failed
    // halfway is not listed, and the next write starts over it.
    m_index.push_back({id, key ? kKeyFrame : 0, static_cast<DWORD>(m_end - moviType), static_cast<DWORD>(size)});
    m_end += 8 + padded;
    return true;
}

int CAviWriter::WriteFrame(const BYTE* pixels)
{
    if (!m_file || !pixels) return 0;
    // 32-bit frames meet a stream declared 24-bit: each becomes a 24-bit DIB first.
    const int row = RowBytes(m_width);
    // Source rows are width x 4 bytes without padding, while target rows are padded to 4: a width
    // of 5 takes 16 bytes, 15 of pixels and one left zero by Create.
    for (int y = 0; y < m_height; ++y) {
        const BYTE* from = pixels + static_cast<std::size_t>(y) * m_width * 4;
        BYTE* to = m_bgr.data() + static_cast<std::size_t>(y) * row;
        for (int x = 0; x < m_width; ++x) {
            to[x * 3] = from[x * 4];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4 + 2];
        }
    }
    bool ok = false;
    if (m_format.compressor == AviVideoFormat::kFullFrames) {
        // "00" is the first stream in the header. Raw frames are "db" and always key frames;
        // compressed ones are "dc" and take the encoder's word for it.
        ok = WriteChunk(Id("00db"), m_bgr.data(), m_bgr.size(), true);
        if (ok) m_largestVideo = std::max<DWORD>(m_largestVideo, static_cast<DWORD>(m_bgr.size()));
    } else {
        bool key = false;
        // The frame number serves as the time stamp, and nothing is written when encoding fails.
        ok = m_encoder.Encode(m_bgr.data(), row, CVideoEncoder::kBgr24BottomUp, m_frames, m_packet, key) &&
             WriteChunk(Id("00dc"), m_packet.data(), m_packet.size(), key);
        if (ok) m_largestVideo = std::max<DWORD>(m_largestVideo, static_cast<DWORD>(m_packet.size()));
    }
    if (!ok) {
        // The file keeps the frames written so far and stays readable.
        Close();
        return 0;
    }
    ++m_frames;
    return 1;
}

int CAviWriter::AddSound(const std::string& wavPath)
{
    if (!m_file || m_hasSound) return 0;
    CWaveFileReader reader;
    if (reader.Open(wavPath) != 0) return 0;
    const WAVEFORMATEX format = reader.GetFormat();
    // All three are divisors further down.
    if (format.nBlockAlign == 0 || format.nChannels == 0 || format.wBitsPerSample == 0) return 0;
    // Chunks of about a second, whole sample blocks each.
    const DWORD piece = std::max<DWORD>(format.nBlockAlign, format.nAvgBytesPerSec / format.nBlockAlign * format.nBlockAlign);
    // At 44100 bytes a second and blocks of 4 a piece is 44100 bytes. A format that gives a rate
    // of 0 still reads one block at a time.
    std::vector<BYTE> buffer(piece);
    DWORD total = 0, read = 0;
    while (reader.Read(buffer.data(), piece, &read) == 0 && read > 0) {
        // A partial block at the end of the file is dropped, so the sample count comes out whole.
        read -= read % format.nBlockAlign;
        if (read == 0) break;
        if (!WriteChunk(Id("01wb"), buffer.data(), read, true)) return 0;
        m_largestSound = std::max(m_largestSound, read);
        total += read;
    }
    if (total == 0) return 0;
    m_wave = format;
    // Only the plain format fields are kept, matching the zero extra size in the sound header.
    m_wave.cbSize = 0;
    // Samples = bytes x 8 / bits / channels, which is bytes / block align for PCM.
    m_soundBlocks = static_cast<DWORD>(static_cast<std::uint64_t>(total) * 8 / format.wBitsPerSample / format.nChannels);
    // Set last: WriteHeaders describes a second stream only from here on.
    m_hasSound = true;
    return 1;
}

bool CAviWriter::WriteHeaders()
{
    const std::vector<BYTE>& extradata = m_encoder.GetExtradata();
    const bool raw = m_format.compressor == AviVideoFormat::kFullFrames;
    const DWORD imageSize = static_cast<DWORD>(RowBytes(m_width)) * static_cast<DWORD>(m_height);
    const DWORD streams = m_hasSound ? 2 : 1;

    Out avih;
    // Begins with the microseconds per frame, 33333 at 30 frames a second, and the largest frame
    // times the rate as the peak data rate.
    avih.u32(static_cast<DWORD>(1000000 / m_rate)).u32(m_largestVideo * static_cast<DWORD>(m_rate)).u32(0)
        .u32(kHasIndex | (m_hasSound ? kIsInterleaved : 0)).u32(m_frames).u32(0).u32(streams)
        .u32(std::max(m_largestVideo, m_largestSound) + 8).u32(static_cast<DWORD>(m_width))
        .u32(static_cast<DWORD>(m_height)).u32(0).u32(0).u32(0).u32(0);
    Out videoHeader;
    videoHeader.u32(Id("vids")).u32(raw ? 0 : m_encoder.GetFourCC()).u32(0).u16(0).u16(0).u32(0).u32(1)
        .u32(static_cast<DWORD>(m_rate)).u32(0).u32(m_frames).u32(m_largestVideo).u32(0xFFFFFFFF).u32(0)
        .u16(0).u16(0).u16(m_width).u16(m_height);
    Out videoFormat;
    // The codec's set-up bytes follow the 40-byte bitmap header directly and are counted in its
    // size.
    videoFormat.u32(static_cast<DWORD>(40 + extradata.size())).u32(static_cast<DWORD>(m_width))
        .u32(static_cast<DWORD>(m_height)).u16(1).u16(raw ? 24 : m_encoder.GetBitCount())
        .u32(raw ? 0 : m_encoder.GetFourCC()).u32(imageSize).u32(0).u32(0).u32(0).u32(0).add(extradata);
    Out videoList;
    videoList.chunk(Id("strh"), videoHeader.v).chunk(Id("strf"), videoFormat.v);
    Out header;
    header.chunk(Id("avih"), avih.v).list(Id("strl"), videoList.v);
    if (m_hasSound) {
        Out soundHeader;
        // Rate divided by scale gives samples per second; with the block align in both, the
        // quotient is the sample rate.
        soundHeader.u32(Id("auds")).u32(0).u32(0).u16(0).u16(0).u32(0).u32(m_wave.nBlockAlign)
            .u32(m_wave.nSamplesPerSec * m_wave.nBlockAlign).u32(0).u32(m_soundBlocks).u32(m_largestSound)
            .u32(0xFFFFFFFF).u32(m_wave.nBlockAlign).u16(0).u16(0).u16(0).u16(0);
        Out soundFormat;
        soundFormat.u16(m_wave.wFormatTag).u16(m_wave.nChannels).u32(m_wave.nSamplesPerSec).u32(m_wave.nAvgBytesPerSec)
            .u16(m_wave.nBlockAlign).u16(m_wave.wBitsPerSample).u16(0);
        Out soundList;
        soundList.chunk(Id("strh"), soundHeader.v).chunk(Id("strf"), soundFormat.v);
        header.list(Id("strl"), soundList.v);
    }
    const std::size_t area = HeaderArea(extradata.size());
    Out top;
    // The RIFF size is 0 for now and is filled in once the index's length is known.
    top.u32(Id("RIFF")).u32(0).u32(Id("AVI ")).list(Id("hdrl"), header.v);
    // A JUNK chunk fills the rest of the header area, so that the frames' list starts exactly
    // where the frames were written.
    const std::size_t junkAt = top.v.size();
    // The JUNK header needs 8 bytes itself; headers that leave no room for it would run into the
    // frames.
    if (junkAt + 8 > area) return false;
    top.u32(Id("JUNK")).u32(static_cast<DWORD>(area - junkAt - 8));
    top.v.resize(area, 0);
    // Everything from "movi" to m_end. With no chunks m_end is area + 12, and the size is 4.
    top.u32(Id("LIST")).u32(static_cast<DWORD>(m_end - area - 8)).u32(Id("movi"));

    Out index;
    index.u32(Id("idx1")).u32(static_cast<DWORD>(m_index.size() * 16));
    for (const IndexEntry& e : m_index) index.u32(e.id).u32(e.flags).u32(e.offset).u32(e.size);
    const std::uint64_t length = m_end + index.v.size();
    // Bytes 4 to 7 take the file's length without the first 8 bytes, low byte first.
    for (int b = 0; b < 4; ++b) top.v[4 + b] = static_cast<BYTE>((length - 8) >> (8 * b));

    return fseeko(m_file, static_cast<off_t>(m_end), SEEK_SET) == 0 &&
           std::fwrite(index.v.data(), 1, index.v.size(), m_file) == index.v.size() &&
           fseeko(m_file, 0, SEEK_SET) == 0 && std::fwrite(top.v.data(), 1, top.v.size(), m_file) == top.v.size();
}

void CAviWriter::Close()
{
    // Makes a second Close, or the destructor after one, do nothing.
    if (!m_file) return;
    const bool ok = WriteHeaders();
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    // Without its headers or index the file cannot be played, so it is removed. The encoder closes
    // only afterwards because WriteHeaders asks it for the set-up bytes and the codec's code.
    if (!ok || !closed) std::remove(m_path.c_str());
    m_encoder.Close();
    m_index.clear();
    m_bgr.clear();
}
