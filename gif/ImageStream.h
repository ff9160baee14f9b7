#pragma once

// The byte stream that the image codecs read and write: a C file or a growable memory buffer.
// Reads return the number of whole items read; write failures are sticky and show in Error().

#include <cstddef>
#include <cstdint>
#include <cstdio>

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

protected:
    // For streams that keep their own position: where a Seek by offset from origin lands, given
    // the current position and the end; false (position unchanged) before the start.
    static bool SeekPosition(std::int64_t offset, int origin, std::size_t current, std::size_t end, std::size_t& position)
    {
        std::int64_t base = 0;
        if (origin == SEEK_CUR)
            base = static_cast<std::int64_t>(current);
        else if (origin == SEEK_END)
            base = static_cast<std::int64_t>(end);
        const std::int64_t target = base + offset;
        if (target < 0) return false;
        position = static_cast<std::size_t>(target);
        return true;
    }
};
