#include "geometry/FileMessage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string FileMessageText(const std::string& words, const std::string& path, const std::string& reason)
{
    const bool named = !path.empty() && words.find(path) != std::string::npos;
    if (named) return reason.empty() ? words : words + "\n" + reason;
    if (path.empty()) return reason.empty() ? words : words + "\n" + reason;
    return words + "\n" + path + (reason.empty() ? std::string() : ": " + reason);
}

std::string SystemReason(int error)
{
    return std::strerror(error);
}

std::string FileReadReason(const std::string& path)
{
    if (path.empty()) return SystemReason(ENOENT);
    // Opened without blocking: a FIFO or a device must not hold the program up while it asks.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return SystemReason(errno);
    struct stat st{};
    std::string reason;
    if (::fstat(fd, &st) != 0) reason = SystemReason(errno);
    else if (S_ISDIR(st.st_mode)) reason = SystemReason(EISDIR);
    ::close(fd);
    return reason;
}

std::string ReadFailureReason(const std::string& path, const std::string& notOfTheKind)
{
    std::string reason = FileReadReason(path);
    return reason.empty() ? notOfTheKind : reason;
}
