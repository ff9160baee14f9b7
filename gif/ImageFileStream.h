#pragma once

// The image codecs' stream over a C file. It closes the file only when it opened it itself; the
// GIF codec's callers open and close theirs.

#include "gif/ImageStream.h"

#include <cstdio>
#include <string>

class CImageFileStream : public CImageStream {
public:
    explicit CImageFileStream(std::FILE* file);
    CImageFileStream(const std::string& path, const char* mode);
    ~CImageFileStream() override;
    CImageFileStream(const CImageFileStream&) = delete;
    CImageFileStream& operator=(const CImageFileStream&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    // Closes a file the stream opened; false when the final flush or close failed.
    bool Close();

    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override;
    bool Seek(std::int64_t offset, int origin) override;
    std::int64_t Tell() override;
    bool PutC(unsigned char c) override;
    bool Flush() override;
    bool Error() override;

private:
    std::FILE* m_file = nullptr;
    bool m_owned = false;
    bool m_failed = false;
};
