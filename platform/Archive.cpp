/*
 * Buffers typed reads and writes between a caller and a CFile, one direction per archive, chosen
 * at construction. Storing gathers bytes until FlushWrite passes them on; loading refills the
 * buffer when m_cur reaches m_end, so the file's own position runs ahead of what the caller has
 * consumed. Numbers, strings and counts all end in Read or Write, which check the direction.
 * String lengths are compared with BytesLeft before memory is sized from them. The CFile is
 * borrowed: neither Close() nor the destructor closes it.
 */
#include "platform/Archive.h"

#include "platform/TextCodec.h"

#include "platform/Exceptions.h"

#include <bit>
#include <cstring>
#include <limits>

// A size below 128, zero and negative included, becomes 128, so the buffer is never empty.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_file(file), m_mode(mode), m_buf(static_cast<std::size_t>(bufferSize < 128 ? 128 : bufferSize))
{
}

CArchive::~CArchive()
{
    if (!m_closed && IsStoring() && !(m_mode & bNoFlushOnDelete)) {
        try {
            FlushWrite();
        } catch (...) {
            // A destructor must not throw; an explicit Close() reports write failures.
        }
    }
}

void CArchive::RequireLoading() const
{
    if (!IsLoading()) throw CArchiveException(CArchiveException::writeOnly);
}

void CArchive::RequireStoring() const
{
    if (IsLoading()) throw CArchiveException(CArchiveException::readOnly);
}

void CArchive::FlushWrite()
{
    if (m_cur > 0) {
        const std::size_t n = m_cur;
        // Reset before the write, so that if Write throws, the destructor's flush does not send
        // the same bytes again.
        m_cur = 0;
        m_file->Write(m_buf.data(), static_cast<UINT>(n));
    }
}

void CArchive::Flush()
{
    if (IsStoring()) {
        FlushWrite();
    } else if (m_end > m_cur) {
        // The file stands past the bytes not yet consumed: with m_end 4096 and m_cur 100 it moves
        // back 3996.
        m_file->Seek(-static_cast<std::int64_t>(m_end - m_cur), CFile::current);
        m_cur = m_end = 0;
    }
}

void CArchive::Close()
{
    if (m_closed) return;
    Flush();
    m_closed = true;
}

void CArchive::Abort()
{
    m_cur = m_end = 0;
    // Marking the archive closed also keeps the destructor from flushing.
    m_closed = true;
}

void CArchive::Refill()
{
    m_cur = 0;
    m_end = m_file->Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
}

UINT CArchive::Read(void* buffer, UINT count)
{
    RequireLoading();
    auto* out = static_cast<unsigned char*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (m_cur == m_end) {
            const UINT rest = count - done;
            if (rest >= m_buf.size()) {
                // Large blocks go straight to the caller's buffer.
                const UINT n = m_file->Read(out + done, rest);
                done += n;
                if (n < rest) throw CArchiveException(CArchiveException::endOfFile);
                break;
            }
            Refill();
            if (m_end == 0) throw CArchiveException(CArchiveException::endOfFile);
        }
        const std::size_t n = std::min<std::size_t>(count - done, m_end - m_cur);
        std::memcpy(out + done, m_buf.data() + m_cur, n);
        m_cur += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::Write(const void* buffer, UINT count)
{
    RequireStoring();
    const auto* in = static_cast<const unsigned char*>(buffer);
    if (count >= m_buf.size()) {
        // Pending bytes go out first, so the file keeps the order of the calls.
        FlushWrite();
        m_file->Write(in, count);
        return;
    }
    // count is below the buffer size here, so after a flush the block is sure to fit.
    if (m_cur + count > m_buf.size()) FlushWrite();
    std::memcpy(m_buf.data() + m_cur, in, count);
    m_cur += count;
}

std::uint64_t CArchive::BytesLeft() const
{
    if (!IsLoading()) return 0;
    const std::uint64_t len = m_file->GetLength();
    const std::uint64_t pos = m_file->GetPosition();
    // What the file still holds plus the read-ahead: 5000 bytes, one refill of 4096 and 96
    // consumed give 904 + 4000 = 4904.
    return (len > pos ? len - pos : 0) + (m_end - m_cur);
}

void CArchive::EnsureAvailable(std::uint64_t count) const
{
    if (count > BytesLeft()) throw CArchiveException(CArchiveException::endOfFile);
}

CArchive& CArchive::operator<<(float v) { return PutLE(std::bit_cast<std::uint32_t>(v)); }
CArchive& CArchive::operator<<(double v) { return PutLE(std::bit_cast<std::uint64_t>(v)); }

CArchive& CArchive::operator>>(std::int16_t& v) { v = static_cast<std::int16_t>(GetLE<std::uint16_t>()); return *this; }
CArchive& CArchive::operator>>(std::uint16_t& v) { v = GetLE<std::uint16_t>(); return *this; }
CArchive& CArchive::operator>>(std::int32_t& v) { v = static_cast<std::int32_t>(GetLE<std::uint32_t>()); return *this; }
CArchive& CArchive::operator>>(std::uint32_t& v) { v = GetLE<std::uint32_t>(); return *this; }
CArchive& CArchive::operator>>(std::int64_t& v) { v = static_cast<std::int64_t>(GetLE<std::uint64_t>()); return *this; }
CArchive& CArchive::operator>>(std::uint64_t& v) { v = GetLE<std::uint64_t>(); return *this; }
CArchive& CArchive::operator>>(float& v) { v = std::bit_cast<float>(GetLE<std::uint32_t>()); return *this; }
CArchive& CArchive::operator>>(double& v) { v = std::bit_cast<double>(GetLE<std::uint64_t>()); return *this; }

void CArchive::WriteString(std::string_view s)
{
    const std::size_t len = s.size();
    // A length of 300 goes out as FF 2C 01. 0xFFFE itself takes the 32-bit form, since as a 16-bit
    // value it would read back as the UTF-16 marker.
    if (len < 255) {
        *this << static_cast<unsigned char>(len);
    } else if (len < 0xFFFE) {
        *this << static_cast<unsigned char>(0xFF) << static_cast<std::uint16_t>(len);
    } else {
        if (len > 0xFFFFFFFEu) throw CArchiveException(CArchiveException::badIndex, "string too long");
        *this << static_cast<unsigned char>(0xFF) << static_cast<std::uint16_t>(0xFFFF)
              << static_cast<std::uint32_t>(len);
    }
    if (len) Write(s.data(), static_cast<UINT>(len));
}

std::size_t CArchive::ReadStringLength(bool& utf16)
{
    unsigned char b;
    *this >> b;
    if (b < 0xFF) return b;
    std::uint16_t w;
    *this >> w;
    if (w == 0xFFFE) {
        // The marker is followed by a new length in the same form, hence the recursion. The flag
        // allows it once, so a run of markers in the data cannot recurse on and on.
        if (utf16) throw CArchiveException(CArchiveException::genericException, "nested string marker");
        utf16 = true;
        return ReadStringLength(utf16);
    }
    if (w < 0xFFFF) return w;
    std::uint32_t d;
    *this >> d;
    if (d == 0xFFFFFFFFu) throw CArchiveException(CArchiveException::badIndex, "string length");
    return d;
}

std::string CArchive::ReadString()
{
    RequireLoading();
    bool utf16 = false;
    const std::size_t len = ReadStringLength(utf16);
    // A UTF-16 length counts 16-bit units, so it is doubled, in 64 bits to avoid overflow, and
    // checked before any memory is reserved.
    const std::uint64_t bytes = utf16 ? static_cast<std::uint64_t>(len) * 2 : len;
    EnsureAvailable(bytes);
    if (!utf16) {
        std::string s(len, '\0');
        if (len) Read(s.data(), static_cast<UINT>(len));
        return s;
    }
    std::vector<std::uint16_t> units(len);
    for (auto& u : units) *this >> u;
    std::string s;
    s.reserve(len);
    for (std::size_t i = 0; i < len; ++i) {
        std::uint32_t cp = units[i];
        // A high and a low surrogate join into one code point: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600. A surrogate without its partner becomes U+FFFD.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < len && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        AppendUtf8(s, cp);
    }
    return s;
}

void CArchive::WriteCount(DWORD count)
{
    if (count < 0xFFFF) {
        *this << static_cast<std::uint16_t>(count);
    } else {
        *this << static_cast<std::uint16_t>(0xFFFF) << static_cast<std::uint32_t>(count);
    }
}

DWORD CArchive::ReadCount()
{
    std::uint16_t w;
    *this >> w;
    if (w != 0xFFFF) return w;
    std::uint32_t d;
    *this >> d;
    return d;
}

std::size_t CArchive::ReadCheckedCount(std::size_t bytesPerElement)
{
    const DWORD n = ReadCount();
    // The product is taken in 64 bits: 0x80000000 elements of 4 bytes would wrap to 0 in 32 bits
    // and pass. A bytesPerElement of 0 skips the check.
    if (bytesPerElement && static_cast<std::uint64_t>(n) * bytesPerElement > BytesLeft())
        throw CArchiveException(CArchiveException::badIndex, "count exceeds the data");
    return n;
}

std::size_t CArchive::ReadInt32Count(std::size_t bytesPerElement)
{
    std::int32_t n;
    *this >> n;
    // Tested before the conversion to unsigned, which would turn -1 into a huge count.
    if (n < 0) throw CArchiveException(CArchiveException::badIndex, "negative count");
    if (bytesPerElement && static_cast<std::uint64_t>(n) * bytesPerElement > BytesLeft())
        throw CArchiveException(CArchiveException::badIndex, "count exceeds the data");
    return static_cast<std::size_t>(n);
}

void CArchive::SerializeStringArray(std::vector<std::string>& strings)
{
    if (IsStoring()) {
        WriteCount(static_cast<DWORD>(strings.size()));
        for (const auto& s : strings) WriteString(s);
    } else {
        const std::size_t n = ReadCheckedCount(1);  // every string takes at least its length byte
        // Filled aside and moved in at the end, so a read that throws leaves the caller's strings
        // as they were.
        std::vector<std::string> read;
        read.reserve(n);
        for (std::size_t i = 0; i < n; ++i) read.push_back(ReadString());
        strings = std::move(read);
    }
}
