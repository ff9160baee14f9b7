/*
 * Cuts MP3 data into whole frames and writes them, together with one picture per movie frame, as
 * an SWF file in memory. CSwfSoundStream::Load copies the usable frames into one buffer and
 * records where each lies in it. CSwfMovie collects pictures, and Build then walks pictures and
 * sound side by side, appending tags to a byte vector through small bit and byte writers. The
 * movie keeps only a pointer to the sound stream, so the stream must stay alive and unchanged
 * until Build has run.
 */
#include "platform/SwfMovie.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

// ---- MP3 frames ------------------------------------------------------------------------------------

namespace {

struct Mp3Header {
    int version = 0;  // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
    int sampleRate = 0;
    int channels = 0;
    int samples = 0;
    // The whole frame in bytes, header and padding included.
    std::size_t size = 0;
    std::size_t sideInfo = 0;  // bytes of side information after the 4-byte header
};

// A layer III frame header at p (at least 4 bytes); false when it is none.
bool ParseMp3Header(const std::uint8_t* p, Mp3Header& h)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    // Reserved versions and rates, other layers and bitrate index 15 are refused, as is index 0,
    // which names no bitrate to compute a size from. This also keeps rateIndex inside the
    // three-entry table below.
    if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    static const int kBitrates1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kBitrates2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int kRates1[3] = {44100, 48000, 32000};
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 3;
    // MPEG-2 halves the MPEG-1 rates and MPEG-2.5 quarters them: 44100, 22050, 11025.
    h.sampleRate = kRates1[rateIndex] >> (h.version - 1);
    const int bitrate = (h.version == 1 ? kBitrates1 : kBitrates2)[bitrateIndex] * 1000;
    h.channels = ((p[3] >> 6) & 3) == 3 ? 1 : 2;
    h.samples = h.version == 1 ? 1152 : 576;
    // The division must round down: 128 kbit/s at 44100 Hz gives 144 * 128000 / 44100 = 417 bytes,
    // or 418 with padding. A wrong size would make Load miss the next header.
    h.size = static_cast<std::size_t>((h.version == 1 ? 144 : 72) * bitrate / h.sampleRate + padding);
    if (h.version == 1)
        h.sideInfo = h.channels == 1 ? 17 : 32;
    else
        h.sideInfo = h.channels == 1 ? 9 : 17;
    // A cleared protection bit means that two CRC bytes are present, which moves the information
    // tag back.
    if ((p[1] & 1) == 0) h.sideInfo += 2;  // CRC
    return h.size > 4;
}

}  // namespace

bool CSwfSoundStream::LoadFile(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return false;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    // fread returns 0 at the end of the file and on an error alike; a partly read file is refused
    // before Load touches the present content.
    if (std::ferror(file.get())) return false;
    return Load(bytes.data(), bytes.size());
}

bool CSwfSoundStream::Load(const std::uint8_t* data, std::size_t size)
{
    // Cleared first, so a failed load leaves an empty stream rather than the previous one.
    m_bytes.clear();
    m_frames.clear();
    m_sampleRate = m_channels = 0;
    std::size_t pos = 0;
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        // The tag size has seven bits per byte and leaves out the 10-byte tag header: bytes 0, 0,
        // 2, 1 mean 257, so the search starts at 267. A size beyond the data is cut to its end.
        const std::size_t tag = (static_cast<std::size_t>(data[6] & 0x7F) << 21) | ((data[7] & 0x7F) << 14) |
                                ((data[8] & 0x7F) << 7) | (data[9] & 0x7F);
        pos = std::min(size, 10 + tag);
    }
    bool first = true;
    while (pos + 4 <= size) {
        Mp3Header h;
        // A frame cut off by the end of the data is treated as junk too, so each recorded frame is
        // complete.
        if (!ParseMp3Header(data + pos, h) || pos + h.size > size) {
            ++pos;  // resynchronise on junk between frames
            continue;
        }
        // The first frame kept sets the rate and channel count; later frames that differ are left
        // out whole.
        if (m_sampleRate != 0 && (h.sampleRate != m_sampleRate || h.channels != m_channels)) {
            pos += h.size;
            continue;
        }
        // The encoder's information frame holds no sound meant for playing.
        const std::size_t tagAt = pos + 4 + h.sideInfo;
        // Only the first frame found can be the information frame, and the length test keeps both
        // comparisons inside it.
        const bool info = first && tagAt + 4 <= pos + h.size &&
                          (std::memcmp(data + tagAt, "Xing", 4) == 0 || std::memcmp(data + tagAt, "Info", 4) == 0);
        first = false;
        if (!info) {
            m_sampleRate = h.sampleRate;
            m_channels = h.channels;
            // The offset is taken before the bytes are appended, so it counts from the start of
            // m_bytes, not of the input.
            m_frames.push_back(Frame{m_bytes.size(), h.size, h.samples});
            m_bytes.insert(m_bytes.end(), data + pos, data + pos + h.size);
        }
        pos += h.size;
    }
    return !m_frames.empty();
}

long long CSwfSoundStream::GetSampleCount() const
{
    long long total = 0;
    for (const Frame& f : m_frames) total += f.samples;
    return total;
}

int CSwfSoundStream::GetFrames(float rate) const
{
    if (m_sampleRate <= 0 || rate <= 0) return 0;
    // A started movie frame counts in full: 115200 samples at 44100 Hz and rate 12 last 31.35
    // frames, so 32. The small subtraction keeps rounding noise from adding a frame to an exact
    // result.
    return static_cast<int>(std::ceil(static_cast<double>(GetSampleCount()) * rate / m_sampleRate - 1e-9));
}

// ---- the movie -----------------------------------------------------------------------------------

namespace {

// Appends bits to a byte vector, highest bit first. m_used counts the bits taken in the last byte,
// and 0 makes the next bit open a new zeroed byte, so an unfinished byte is already padded. Other
// code must not append to the vector between two writes of a running writer, or the remaining bits
// would land in the wrong byte.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
    void Bits(std::uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (m_used == 0) m_out.push_back(0);
            if ((value >> i) & 1) m_out.back() |= static_cast<std::uint8_t>(0x80 >> m_used);
            m_used = (m_used + 1) & 7;
        }
    }
    // The mask keeps the low bits of the two's complement form, so -1 in four bits is 1111. A
    // count of 32 is handled apart because shifting by the full width is undefined.
    void Signed(std::int32_t value, int count) { Bits(static_cast<std::uint32_t>(value) & ((count >= 32) ? ~0u : ((1u << count) - 1)), count); }
    void Align() { m_used = 0; }

private:
    std::vector<std::uint8_t>& m_out;
    int m_used = 0;
};

// Bits a signed field needs to hold every value.
int SignedBits(std::initializer_list<std::int32_t> values)
{
    int bits = 1;
    for (std::int32_t v : values) {
        // Complementing a negative value gives the magnitude its bits must cover: -20 becomes 19,
        // which needs five bits and a sign bit, so six.
        const std::uint32_t magnitude = static_cast<std::uint32_t>(v < 0 ? ~v : v);
        int n = 1;
        while (n < 32 && (magnitude >> (n - 1)) != 0) ++n;
        bits = std::max(bits, n);
    }
    return bits;
}

void U16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void U32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    U16(out, v & 0xFFFF);
    U16(out, v >> 16);
}

void Rect(std::vector<std::uint8_t>& out, std::int32_t xmin, std::int32_t xmax, std::int32_t ymin, std::int32_t ymax)
{
    // One width serves all four values and is stored ahead of them in five bits. For 0, 2000, 0,
    // 1000 it is 12, so the rectangle takes 53 bits and fills seven bytes.
    BitWriter bits(out);
    const int n = SignedBits({xmin, xmax, ymin, ymax});
    bits.Bits(static_cast<std::uint32_t>(n), 5);
    bits.Signed(xmin, n);
    bits.Signed(xmax, n);
    bits.Signed(ymin, n);
    bits.Signed(ymax, n);
}

// Bitmaps use the long header always: their length is rarely below 63 and players expect it.
void Tag(std::vector<std::uint8_t>& out, int code, const std::vector<std::uint8_t>& body, bool longForm = false)
{
    // The short header packs the code above a six-bit length; length 63 is the mark that a 32-bit
    // length follows. Code 9 with 3 bytes becomes 0x0243, stored as 43 02.
    if (!longForm && body.size() < 63) {
        U16(out, static_cast<unsigned>(code << 6) | static_cast<unsigned>(body.size()));
    } else {
        U16(out, static_cast<unsigned>(code << 6) | 0x3F);
        U32(out, static_cast<std::uint32_t>(body.size()));
    }
    out.insert(out.end(), body.begin(), body.end());
}

// A rectangle of the bitmap's size at the origin, filled with the bitmap clipped and scaled to
// twips.
std::vector<std::uint8_t> ShapeBody(int shapeId, int bitmapId, int width, int height)
{
    const std::int32_t w = width * 20, h = height * 20;
    std::vector<std::uint8_t> body;
    U16(body, static_cast<unsigned>(shapeId));
    Rect(body, 0, w, 0, h);
    body.push_back(1);     // one fill style
    body.push_back(0x41);  // clipped bitmap fill
    U16(body, static_cast<unsigned>(bitmapId));
    {
        BitWriter bits(body);
        // The scale is 16.16 fixed point: 20 twips for each bitmap pixel, so that the picture
        // fills the shape exactly.
        const std::int32_t scale = 20 << 16;
        const int n = SignedBits({scale});
        bits.Bits(1, 1);  // has scale
        bits.Bits(static_cast<std::uint32_t>(n), 5);
        bits.Signed(scale, n);
        bits.Signed(scale, n);
        bits.Bits(0, 1);  // no rotation
        bits.Bits(0, 5);  // no translation
    }
    body.push_back(0);  // no line styles
    BitWriter bits(body);
    bits.Bits(1, 4);  // fill index bits
    bits.Bits(0, 4);  // line index bits
    // Style change: fill style 1 = 1, starting at the origin.
    bits.Bits(0, 1);
    // The five flags announce that only fill style 1 changes. No move is given, so the pen starts
    // at the origin.
    bits.Bits(0b00100, 5);
    bits.Bits(1, 1);
    auto straight = [&bits](bool vertical, std::int32_t delta) {
        // The file stores the width less 2 in four bits, so an edge takes at least 2 and at most
        // 17 bits.
        const int n = std::max(2, SignedBits({delta}));
        bits.Bits(1, 1);  // edge
        bits.Bits(1, 1);  // straight
        bits.Bits(static_cast<std::uint32_t>(n - 2), 4);
        bits.Bits(0, 1);  // not a general line
        bits.Bits(vertical ? 1 : 0, 1);
        bits.Signed(delta, n);
    };
    // Right, down, left and up close the outline clockwise, which keeps the inside on the right of
    // each edge, the side that fill style 1 paints.
    straight(false, w);
    straight(true, h);
    straight(false, -w);
    straight(true, -h);
    bits.Bits(0, 6);  // end of shape
    return body;
}

}  // namespace

void CSwfMovie::SetDimension(int width, int height)
{
    m_width = std::max(0, width);
    m_height = std::max(0, height);
}

bool CSwfMovie::SetSoundStream(const CSwfSoundStream* stream)
{
    if (stream) {
        const int rate = stream->GetSampleRate();
        // A refused stream, one of 48000 Hz for example, leaves the earlier one in place; null
        // removes the sound.
        if (rate != 5512 && rate != 11025 && rate != 22050 && rate != 44100) return false;
    }
    m_sound = stream;
    return true;
}

void CSwfMovie::AddJpegFrame(std::vector<std::uint8_t> jfif)
{
    Picture p;
    p.jpeg = true;
    // The size is not read from the JPEG data, so SetDimension must be called before the frames
    // are added.
    p.width = m_width;
    p.height = m_height;
    p.data = std::move(jfif);
    AddPicture(std::move(p));
}

void CSwfMovie::AddLosslessFrame(int width, int height, int colors, std::vector<std::uint8_t> zlibData)
{
    Picture p;
    p.jpeg = false;
    p.width = width;
    p.height = height;
    p.colors = colors;
    p.data = std::move(zlibData);
    AddPicture(std::move(p));
}

void CSwfMovie::AddPicture(Picture picture)
{
    m_pictures.push_back(std::move(picture));
    ++m_framesAdded;
}

std::vector<std::uint8_t> CSwfMovie::Build() const
{
    // The last four bytes hold the file length, which is known and filled in only at the end.
    std::vector<std::uint8_t> out = {'F', 'W', 'S', 5, 0, 0, 0, 0};
    Rect(out, 0, m_width * 20, 0, m_height * 20);
    // The rate is 8.8 fixed point: 12.5 becomes 3200.
    const long rate88 = std::lround(std::clamp(m_rate, 0.0f, 255.99f) * 256.0f);
    U16(out, static_cast<unsigned>(rate88));
    // Taking the larger count means no added picture is dropped when the declared number is
    // smaller.
    const int frameCount = std::max(m_frameCount, m_framesAdded);
    U16(out, static_cast<unsigned>(std::min(frameCount, 0xFFFF)));

    Tag(out, kSwfSetBackgroundColor, {0xFF, 0xFF, 0xFF});

    const bool sound = m_sound && !m_sound->GetMp3Frames().empty() && m_rate > 0;
    if (sound) {
        const int rate = m_sound->GetSampleRate();
        const unsigned rateCode = rate == 5512 ? 0 : rate == 11025 ? 1 : rate == 22050 ? 2 : 3;
        const unsigned type = m_sound->GetChannels() == 2 ? 1 : 0;
        std::vector<std::uint8_t> head;
        head.push_back(static_cast<std::uint8_t>((rateCode << 2) | 2 | type));
        // The upper half names the format, 2 for MP3, followed by rate, 16-bit flag and stereo
        // flag: 44100 Hz stereo gives 0x2F. The byte before it holds the playback settings without
        // the format.
        head.push_back(static_cast<std::uint8_t>((2 << 4) | (rateCode << 2) | 2 | type));
        // The average number of samples per movie frame: 44100 Hz at rate 12 gives 3675.
        U16(head, static_cast<unsigned>(std::lround(rate / m_rate)));
        U16(head, 0);  // latency seek
        Tag(out, kSwfSoundStreamHead, head);
    }

    std::size_t nextMp3 = 0;
    long long samplesSent = 0;
    const auto& mp3 = sound ? m_sound->GetMp3Frames() : std::vector<CSwfSoundStream::Frame>{};
    for (int i = 0; i < frameCount; ++i) {
        if (i < static_cast<int>(m_pictures.size())) {
            const Picture& p = m_pictures[static_cast<std::size_t>(i)];
            // Bitmaps and shapes share one set of ids, so frame 0 uses 1 and 2, frame 1 uses 3 and
            // 4.
            const int bitmapId = 2 * i + 1, shapeId = 2 * i + 2;
            std::vector<std::uint8_t> body;
            U16(body, static_cast<unsigned>(bitmapId));
            if (p.jpeg) {
                body.insert(body.end(), p.data.begin(), p.data.end());
                Tag(out, kSwfDefineBitsJpeg2, body, true);
            } else {
                body.push_back(3);
                U16(body, static_cast<unsigned>(p.width));
                U16(body, static_cast<unsigned>(p.height));
                // The file stores the palette size less one, so that 256 colours fit in a byte.
                body.push_back(static_cast<std::uint8_t>(std::clamp(p.colors, 1, 256) - 1));
                body.insert(body.end(), p.data.begin(), p.data.end());
                Tag(out, kSwfDefineBitsLossless2, body, true);
            }
            Tag(out, kSwfDefineShape, ShapeBody(shapeId, bitmapId, p.width, p.height));
            // Depth 1 must be free before the next shape is placed there; the first frame has
            // nothing to remove.
            if (i > 0) {
                std::vector<std::uint8_t> remove;
                U16(remove, 1);
                Tag(out, kSwfRemoveObject2, remove);
            }
            std::vector<std::uint8_t> place = {0x02};  // has character
            U16(place, 1);                              // depth
            U16(place, static_cast<unsigned>(shapeId));
            Tag(out, kSwfPlaceObject2, place);
        }
        if (sound) {
            // The sound due by the end of this frame, in whole MP3 frames.
            const long long due = static_cast<long long>(std::floor(static_cast<double>(i + 1) * m_sound->GetSampleRate() / m_rate));
            // Four bytes are reserved for the sample count, set below, and a seek offset that
            // stays 0.
            std::vector<std::uint8_t> block(4, 0);
            int samples = 0;
            while (nextMp3 < mp3.size() && samplesSent < due) {
                const auto& f = mp3[nextMp3++];
                block.insert(block.end(), m_sound->GetBytes().begin() + static_cast<std::ptrdiff_t>(f.offset),
                             m_sound->GetBytes().begin() + static_cast<std::ptrdiff_t>(f.offset + f.size));
                samples += f.samples;
                samplesSent += f.samples;
            }
            // A frame whose sound was already covered by earlier blocks gets no block.
            if (samples > 0) {
                block[0] = static_cast<std::uint8_t>(samples & 0xFF);
                block[1] = static_cast<std::uint8_t>(samples >> 8);
                Tag(out, kSwfSoundStreamBlock, block, true);
            }
        }
        Tag(out, kSwfShowFrame, {});
    }
    Tag(out, kSwfEnd, {});
    // The length covers the whole file, header included, and is stored low byte first.
    const std::uint32_t length = static_cast<std::uint32_t>(out.size());
    for (int k = 0; k < 4; ++k) out[4 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(length >> (8 * k));
    return out;
}
