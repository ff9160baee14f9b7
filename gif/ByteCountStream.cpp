/*
 * Measures output without storing it: a write moves the position on, and the size grows only when
 * that position passes its old maximum.
 */
#include "gif/ByteCountStream.h"

#include <algorithm>

std::size_t CByteCountStream::Read(void*, std::size_t, std::size_t) { return 0; }

std::size_t CByteCountStream::Write(const void*, std::size_t size, std::size_t count)
{
    const std::size_t n = size * count;
    if (n == 0) return 0;
    m_pos += n;
    m_size = std::max(m_size, m_pos);
    return count;
}

bool CByteCountStream::Seek(std::int64_t offset, int origin) { return SeekPosition(offset, origin, m_pos, m_size, m_pos); }
