/*
 * Serves file reads, writes and seeks from one vector of bytes, with a single position that
 * reading and writing share. Writing at the end appends; writing earlier overwrites and grows the
 * vector only for what passes the end. Detach and Attach hand the whole content over by move, and
 * both put the position back to 0.
 */
#include "platform/MemFile.h"

#include "platform/Exceptions.h"

#include <cerrno>
#include <cstring>

CMemFile::CMemFile(const void* data, std::size_t size)
    : m_data(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size)
{
}

CMemFile::CMemFile(std::vector<BYTE> data) : m_data(std::move(data)) {}

UINT CMemFile::Read(void* buffer, UINT count)
{
    if (m_pos >= m_data.size()) return 0;
    const std::size_t n = std::min<std::size_t>(count, m_data.size() - m_pos);
    std::memcpy(buffer, m_data.data() + m_pos, n);
    m_pos += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0) return;
    const BYTE* bytes = static_cast<const BYTE*>(buffer);
    if (m_pos == m_data.size()) {
        // Appending, the common case (undo records of whole pictures): copied straight into the
        // grown vector, without first filling the new room with zeros.
        m_data.insert(m_data.end(), bytes, bytes + count);
    } else {
        // With 10 bytes and the position at 8, writing 5 grows the file to 13. After a seek past
        // the end, the gap before the position is filled with zeros.
        if (m_pos + count > m_data.size()) m_data.resize(m_pos + count);
        std::memcpy(m_data.data() + m_pos, bytes, count);
    }
    m_pos += count;
}

std::uint64_t CMemFile::Seek(std::int64_t offset, SeekPosition from)
{
    std::int64_t base = from == begin ? 0 : from == current ? static_cast<std::int64_t>(m_pos)
                                                             : static_cast<std::int64_t>(m_data.size());
    const std::int64_t target = base + offset;
    // A target past the end is accepted and leaves the length alone.
    if (target < 0) throw CFileException(CFileException::badSeek, EINVAL, "memory file");
    m_pos = static_cast<std::size_t>(target);
    return m_pos;
}

void CMemFile::SetLength(std::uint64_t length)
{
    m_data.resize(static_cast<std::size_t>(length));
    if (m_pos > m_data.size()) m_pos = m_data.size();
}

std::vector<BYTE> CMemFile::Detach()
{
    std::vector<BYTE> out = std::move(m_data);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    m_data.clear();
    m_pos = 0;
    return out;
}

void CMemFile::Attach(std::vector<BYTE> data)
{
    m_data = std::move(data);
    m_pos = 0;
}
