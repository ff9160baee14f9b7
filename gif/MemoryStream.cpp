/*
 * Keeps a byte vector and one position that reading, writing and seeking share.
 */
#include "gif/MemoryStream.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

CMemoryStream::CMemoryStream(const void* data, std::size_t size)
    : m_data(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size)
{
}

std::size_t CMemoryStream::Read(void* buffer, std::size_t size, std::size_t count)
{
    if (size == 0 || count == 0 || m_pos >= m_data.size()) return 0;
    // Only whole items count: with 10 bytes left and items of 4, at most 2 are read and the
    // position moves by 8.
    const std::size_t items = std::min(count, (m_data.size() - m_pos) / size);
    std::memcpy(buffer, m_data.data() + m_pos, items * size);
    m_pos += items * size;
    return items;
}

std::size_t CMemoryStream::Write(const void* buffer, std::size_t size, std::size_t count)
{
    const std::size_t n = size * count;
    if (n == 0) return 0;
    // Appended bytes are copied in once: growing the buffer first would fill them with zeros,
    // a second pass over every frame's codes.
    if (m_pos == m_data.size()) {
        m_data.insert(m_data.end(), static_cast<const BYTE*>(buffer), static_cast<const BYTE*>(buffer) + n);
    } else {
        // After a seek past the end, the resize fills the gap with zeros; within the data, bytes
        // are overwritten.
        if (m_pos + n > m_data.size()) m_data.resize(m_pos + n);
        std::memcpy(m_data.data() + m_pos, buffer, n);
    }
    m_pos += n;
    return count;
}

bool CMemoryStream::Seek(std::int64_t offset, int origin)
{
    // m_pos goes in by value as the current position and by reference as the result, so a refused
    // seek leaves it alone.
    return SeekPosition(offset, origin, m_pos, m_data.size(), m_pos);
}

std::vector<BYTE> CMemoryStream::Detach()
{
    m_pos = 0;
    return std::move(m_data);
}
