#pragma once

// A stream that keeps no bytes, only how long the file written to it would be: the download
// preview asks for the size of the GIF on every change of its settings, and a buffer of the
// whole file, grown and filled each time, cost it page faults by the thousand.

#include "gif/ImageStream.h"

class CByteCountStream : public CImageStream {
public:
    // Nothing can be read back.
    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override;
    bool Seek(std::int64_t offset, int origin) override;
    std::int64_t Tell() override { return static_cast<std::int64_t>(m_pos); }
    bool PutC(unsigned char c) override { return Write(&c, 1, 1) == 1; }
    bool Flush() override { return true; }
    bool Error() override { return false; }

    // The length of the file: the furthest any write reached.
    std::size_t Size() const { return m_size; }

private:
    std::size_t m_pos = 0;
    std::size_t m_size = 0;
};
