#pragma once

// The byte stream that the image codecs read and write: a C file or a growable memory buffer.
// Reads return the number of whole items read; write failures are sticky and show in Error().

#include <cstddef>
#include <cstdint>

class CImageStream {
public:
    virtual ~CImageStream() = default;

    virtual std::size_t Read(void* buffer, std::size_t size, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t size, std::size_t count) = 0;
    // origin is SEEK_SET, SEEK_CUR or SEEK_END.
    virtual bool Seek(std::int64_t offset, int origin) = 0;
    virtual std::int64_t Tell() = 0;
    virtual bool PutC(unsigned char c) = 0;
    virtual bool Flush() = 0;
    virtual bool Error() = 0;
};
