#pragma once

// The image codecs' stream over a growable memory buffer; writers hand the bytes to their caller.

#include "gif/ImageStream.h"
#include "platform/WinTypes.h"

#include <vector>

class CMemoryStream : public CImageStream {
public:
    CMemoryStream() = default;
    // Reads (or overwrites) a copy of the given bytes.
    CMemoryStream(const void* data, std::size_t size);

    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override;
    bool Seek(std::int64_t offset, int origin) override;
    std::int64_t Tell() override { return static_cast<std::int64_t>(m_pos); }
    bool PutC(unsigned char c) override { return Write(&c, 1, 1) == 1; }
    bool Flush() override { return true; }
    bool Error() override { return false; }

    // Room for this many bytes in all, so that a writer that knows its size grows the buffer
    // once rather than copying it at every doubling.
    void Reserve(std::size_t bytes) { m_data.reserve(bytes); }
    const std::vector<BYTE>& Data() const { return m_data; }
    std::vector<BYTE> Detach();

private:
    std::vector<BYTE> m_data;
    std::size_t m_pos = 0;
};
