/*
 * Composes file error messages and finds the reason by opening the file and looking at what it is.
 * ReadFailureReason prefers the system's reason and falls back to the caller's words.
 */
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
    // Words "Cannot open", path /a/b and reason "Permission denied" give "Cannot open", then
    // "/a/b: Permission denied" on the next line.
    return words + "\n" + path + (reason.empty() ? std::string() : ": " + reason);
}

std::string SystemReason(int error)
{
    return std::strerror(error);
}

int FileReadError(const std::string& path)
{
    if (path.empty()) return ENOENT;
    // Opened without blocking: a FIFO or a device must not hold the program up while it asks.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st{};
    int error = 0;
    // A folder opens read-only without error, so only its mode reveals it. The error is kept in a
    // local because close may change errno.
    if (::fstat(fd, &st) != 0) error = errno;
    else if (S_ISDIR(st.st_mode)) error = EISDIR;
    ::close(fd);
    return error;
}

std::string FileReadReason(const std::string& path)
{
    const int error = FileReadError(path);
    return error ? SystemReason(error) : std::string();
}

std::string ReadFailureReason(const std::string& path, const std::string& notOfTheKind)
{
    std::string reason = FileReadReason(path);
    return reason.empty() ? notOfTheKind : reason;
}
