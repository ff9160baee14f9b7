/*
 * Walks the chunks of a RIFF WAVE file to find its sample format and the span of its sound bytes,
 * and builds PCM format records. Bytes arrive through a read callback, so the walk needs only
 * small local buffers; the in-memory overload wraps its bytes in such a callback and runs the same
 * walk. Lengths the file claims are held against its real size, and the caller's layout is written
 * only on success.
 */
#include "platform/WaveFormat.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds the value from its lowest byte up, whatever the host's byte order. n may be at most 4, or
// the shift would leave the 32-bit range. Bytes 44 AC give 0xAC44, which is 44100.
std::uint32_t Le(const BYTE* p, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

// The GUID tail that every KSDATAFORMAT_SUBTYPE_* shares; the first two bytes name the format.
constexpr BYTE kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                     0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The body needs 16 readable bytes, or 40 once length reaches 40. The fields are filled before
// they are judged, so format means something only when the result is true.
bool ReadFormat(const BYTE* body, std::uint32_t length, WAVEFORMATEX& format)
{
    WORD tag = static_cast<WORD>(Le(body, 2));
    if (tag == WAVE_FORMAT_EXTENSIBLE) {
        // cbSize 22: valid bits, channel mask, then the 16-byte sub-format at offset 24.
        if (length < 40 || Le(body + 24, 2) != WAVE_FORMAT_PCM || std::memcmp(body + 26, kSubFormatTail, 14) != 0)
            return false;
        tag = WAVE_FORMAT_PCM;
    }
    format.wFormatTag = tag;
    format.nChannels = static_cast<WORD>(Le(body + 2, 2));
    format.nSamplesPerSec = Le(body + 4, 4);
    format.nAvgBytesPerSec = Le(body + 8, 4);
    format.nBlockAlign = static_cast<WORD>(Le(body + 12, 2));
    format.wBitsPerSample = static_cast<WORD>(Le(body + 14, 2));
    format.cbSize = 0;
    const WORD bits = format.wBitsPerSample;
    return format.wFormatTag == WAVE_FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32) &&
           format.nChannels >= 1 && format.nSamplesPerSec > 0 &&
           static_cast<std::uint32_t>(format.nBlockAlign) == static_cast<std::uint32_t>(format.nChannels) * bits / 8;
}

}  // namespace

WAVEFORMATEX MakePcmFormat(int channels, DWORD samplesPerSec, int bits)
{
    WAVEFORMATEX format;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = samplesPerSec;
    format.wBitsPerSample = static_cast<WORD>(bits);
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = samplesPerSec * format.nBlockAlign;
    return format;
}

bool FindWaveLayout(const WaveByteSource& read, std::uint64_t fileSize, WaveLayout& layout)
{
    BYTE header[12];
    if (fileSize < 12 || read(0, header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    // The RIFF size may claim more than the file holds (a recording cut short); the file decides.
    bool haveFormat = false, haveData = false;
    WaveLayout found;
    std::uint64_t pos = 12;
    while (fileSize - pos >= 8 && !(haveFormat && haveData)) {
        BYTE chunk[8];
        if (read(pos, chunk, 8) != 8) return false;
        const std::uint32_t length = Le(chunk + 4, 4);
        const std::uint64_t body = pos + 8;
        const std::uint64_t available = fileSize - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            // A chunk claiming 60 bytes needs just 40 of them in the file, since no more are read;
            // one claiming 18 needs all 18.
            if (length < 16 || available < std::min<std::uint64_t>(length, 40)) return false;
            BYTE fmt[40] = {};
            const std::size_t want = std::min<std::size_t>(length, sizeof fmt);
            if (read(body, fmt, want) != want || !ReadFormat(fmt, length, found.format)) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            found.dataOffset = body;
            found.dataSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, available));
            haveData = true;
            if (length > available) break;  // nothing can follow a chunk the file cuts off
        }
        if (length > available) break;
        // The pad byte is not counted in length: a body at 20 with length 5 puts the next chunk at
        // 26.
        pos = body + length + (length & 1);
        // An odd last chunk without its pad byte puts pos one past the end. Leaving here keeps the
        // unsigned fileSize - pos in the loop condition from wrapping to a huge number.
        if (pos > fileSize) break;
    }
    // An accepted format has a block align of at least 1, so the remainder below is defined. With
    // 4-byte frames, 1003 bytes become 1000.
    if (!haveFormat || !haveData) return false;
    // Only whole sample frames are sound.
    found.dataSize -= found.dataSize % found.format.nBlockAlign;
    // ReadFormat copies the file's own byte rate unchecked; this replaces it.
    found.format.nAvgBytesPerSec = found.format.nSamplesPerSec * found.format.nBlockAlign;
    layout = found;
    return true;
}

bool FindWaveLayout(const void* bytes, std::size_t size, WaveLayout& layout)
{
    if (!bytes) return false;
    const BYTE* data = static_cast<const BYTE*>(bytes);
    return FindWaveLayout(
        [data, size](std::uint64_t offset, void* buffer, std::size_t count) -> std::size_t {
            // Must come before the subtraction, which would wrap for an offset past the end.
            if (offset >= size) return 0;
            const std::size_t n = std::min<std::size_t>(count, size - static_cast<std::size_t>(offset));
            std::memcpy(buffer, data + offset, n);
            return n;
        },
        size, layout);
}
