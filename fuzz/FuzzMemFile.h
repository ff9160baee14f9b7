#pragma once

// Arbitrary bytes as a file that a reader opens by its path: a memory file, named through
// /proc/self/fd. Closed when the object goes.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

class CFuzzMemFile {
public:
    CFuzzMemFile(const char* name, const std::uint8_t* data, std::size_t size) : m_fd(memfd_create(name, 0))
    {
        if (m_fd < 0) return;
        while (m_written < size) {
            const ssize_t n = write(m_fd, data + m_written, size - m_written);
            if (n <= 0) break;
            m_written += static_cast<std::size_t>(n);
        }
    }
    ~CFuzzMemFile()
    {
        if (m_fd >= 0) close(m_fd);
    }
    CFuzzMemFile(const CFuzzMemFile&) = delete;
    CFuzzMemFile& operator=(const CFuzzMemFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(m_fd); }
    // Bytes that reached the file.
    std::size_t Written() const { return m_written; }

private:
    int m_fd;
    std::size_t m_written = 0;
};
