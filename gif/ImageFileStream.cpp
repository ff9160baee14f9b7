/*
 * Puts a C stdio file behind the image stream interface, either borrowed from the caller or opened
 * from a path and then owned. Write, flush and close failures stay in m_failed, so a caller can
 * write many blocks and check once at the end.
 */
#include "gif/ImageFileStream.h"

CImageFileStream::CImageFileStream(std::FILE* file) : m_file(file) {}

CImageFileStream::CImageFileStream(const std::string& path, const char* mode)
    : m_file(std::fopen(path.c_str(), mode)), m_owned(true)
{
}

CImageFileStream::~CImageFileStream()
{
    Close();
}

bool CImageFileStream::Close()
{
    // A borrowed file is left open and unflushed; a repeated call just returns the recorded
    // result.
    if (!m_owned || !m_file) return !m_failed;
    const bool ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    // fclose writes out buffered data, so a full disk may show only here.
    if (!ok) m_failed = true;
    return !m_failed;
}

std::size_t CImageFileStream::Read(void* buffer, std::size_t size, std::size_t count)
{
    if (!m_file || size == 0 || count == 0) return 0;
    // Counts whole items: with 10 bytes left and size 4, the result is at most 2.
    return std::fread(buffer, size, count, m_file);
}

std::size_t CImageFileStream::Write(const void* buffer, std::size_t size, std::size_t count)
{
    if (!m_file) {
        m_failed = true;
        return 0;
    }
    if (size == 0 || count == 0) return 0;
    const std::size_t n = std::fwrite(buffer, size, count, m_file);
    if (n != count) m_failed = true;
    return n;
}

bool CImageFileStream::Seek(std::int64_t offset, int origin)
{
    return m_file && fseeko(m_file, static_cast<off_t>(offset), origin) == 0;
}

std::int64_t CImageFileStream::Tell()
{
    return m_file ? static_cast<std::int64_t>(ftello(m_file)) : -1;
}

bool CImageFileStream::PutC(unsigned char c)
{
    return Write(&c, 1, 1) == 1;
}

bool CImageFileStream::Flush()
{
    if (!m_file || std::fflush(m_file) != 0) m_failed = true;
    return !m_failed;
}

bool CImageFileStream::Error()
{
    return m_failed || !m_file || std::ferror(m_file) != 0;
}
