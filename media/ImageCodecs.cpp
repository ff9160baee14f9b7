/*
 * Holds the groundwork for reading and writing picture files: a bounded pixel buffer, format
 * detection from the leading bytes, replacement of a file on disk, and a byte reader for both byte
 * orders. Each reader call checks that its whole value is there first, so a failed read moves
 * neither the position nor the output.
 */
#include "media/ImageCodecs.h"

#include "platform/AtomicFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

bool DecodedImage::Allocate(int w, int h, DWORD fill)
{
    // Both sides are bounded before anything changes, so a refused size leaves the image as it
    // was.
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return false;
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
    return true;
}

void DecodedImage::MakeOpaque()
{
    for (DWORD& p : pixels) p |= 0xFF000000u;
}

ImageFormat SniffImageFormat(const BYTE* d, std::size_t n)
{
    // The length is tested before the bytes are compared, so short or empty data falls through to
    // Unknown without being read past its end.
    auto starts = [&](const char* sig, std::size_t len) { return n >= len && std::memcmp(d, sig, len) == 0; };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return ImageFormat::Png;
    if (starts("\xFF\xD8\xFF", 3)) return ImageFormat::Jpeg;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return ImageFormat::Gif;
    if (starts("II*\0", 4) || starts("MM\0*", 4)) return ImageFormat::Tiff;
    if (starts("BM", 2)) return ImageFormat::Bmp;
    if (starts("8BPS", 4)) return ImageFormat::Psd;
    if (starts("\xD7\xCD\xC6\x9A", 4)) return ImageFormat::Wmf;  // placeable metafile
    // The signature sits at offset 40, hence at least 44 bytes. A plain metafile may also begin
    // with 1, but its third byte is 9 where this needs 0.
    if (n >= 44 && d[0] == 1 && d[1] == 0 && d[2] == 0 && d[3] == 0 && std::memcmp(d + 40, " EMF", 4) == 0)
        return ImageFormat::Emf;
    if (n >= 6 && (d[0] == 1 || d[0] == 2) && d[1] == 0 && d[2] == 9 && d[3] == 0 && (d[4] == 0 && (d[5] == 1 || d[5] == 3)))
        return ImageFormat::Wmf;  // plain metafile header: type, header size 9 words, version 0x100/0x300
    if (n >= 6 && d[0] == 0 && d[1] == 0 && d[2] == 1 && d[3] == 0 && (d[4] | d[5]) != 0) return ImageFormat::Ico;
    // These few loose byte ranges are weak evidence, so a full 128-byte header is required as
    // well.
    if (n >= 128 && d[0] == 0x0A && d[1] <= 5 && d[2] <= 1) return ImageFormat::Pcx;
    return ImageFormat::Unknown;
}

bool WriteFileReplacing(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::error_code ec;
    fs::path target(path);
    auto st = fs::status(target, ec);
    // A missing file, or one whose status cannot be read, counts as not existing, and the write
    // itself then decides the result.
    bool exists = !ec && fs::exists(st);
    if (exists) {
        if (!fs::is_regular_file(st)) return false;
        if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) return false;  // read-only
    }
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

bool CByteReader::U8(BYTE& v)
{
    if (!Has(1)) return false;
    v = m_data[m_pos++];
    return true;
}

bool CByteReader::U16(WORD& v)
{
    if (!Has(2)) return false;
    // Low byte first: 34 12 gives 0x1234, where U16BE gives 0x3412.
    v = static_cast<WORD>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return true;
}

bool CByteReader::U32(DWORD& v)
{
    if (!Has(4)) return false;
    const BYTE* p = m_data + m_pos;
    // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would reach the
    // sign bit.
    v = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
        (static_cast<DWORD>(p[3]) << 24);
    m_pos += 4;
    return true;
}

bool CByteReader::U16BE(WORD& v)
{
    if (!Has(2)) return false;
    v = static_cast<WORD>((m_data[m_pos] << 8) | m_data[m_pos + 1]);
    m_pos += 2;
    return true;
}

bool CByteReader::U32BE(DWORD& v)
{
    if (!Has(4)) return false;
    const BYTE* p = m_data + m_pos;
    v = (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) |
        static_cast<DWORD>(p[3]);
    m_pos += 4;
    return true;
}

bool CByteReader::Bytes(void* dst, std::size_t n)
{
    if (!Has(n)) return false;
    // An empty read skips memcpy, which may not be given null pointers even for zero bytes.
    if (n) std::memcpy(dst, m_data + m_pos, n);
    m_pos += n;
    return true;
}
