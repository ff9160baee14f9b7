/*
 * Wraps one POSIX file descriptor, where -1 means closed, and reports errors from reading, writing
 * and seeking as CFileException with the path. Open stores the descriptor and path that the other
 * methods use. Reads and writes share the kernel's file position, and nothing is buffered here.
 * Open reports failure by its return value and Abort stays silent, while Close can throw.
 */
#include "platform/File.h"

#include "platform/Exceptions.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFile::CFile(const std::string& path, UINT flags)
{
    int err = 0;
    if (!Open(path, flags, &err))
        throw CFileException(CFileException::CauseFromErrno(err), err, path);
}

CFile::~CFile()
{
    // Not Close, which may throw: an exception leaving a destructor ends the program.
    Abort();
}

bool CFile::Open(const std::string& path, UINT flags, int* osError)
{
    Abort();
    int oflags = O_CLOEXEC;
    // modeRead is 0 and cannot be tested, so it is what remains. modeCreate | modeWrite (0x1001)
    // gives O_WRONLY | O_CREAT | O_TRUNC.
    if (flags & modeReadWrite)
        oflags |= O_RDWR;
    else if (flags & modeWrite)
        oflags |= O_WRONLY;
    else
        oflags |= O_RDONLY;
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    const int fd = ::open(path.c_str(), oflags, 0666);
    if (fd < 0) {
        if (osError) *osError = errno;
        return false;
    }
    struct stat st{};
    // A read-only open of a directory succeeds on POSIX, so it is refused here, before m_fd takes
    // the descriptor.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (osError) *osError = EISDIR;
        errno = EISDIR;
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

void CFile::Close()
{
    if (m_fd >= 0) {
        // Cleared before closing, so that when this throws the object already counts as closed and
        // the destructor does not close the same number again.
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            ThrowErrno(errno);
    }
}

void CFile::Abort()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_fd < 0)
        throw CFileException(CFileException::invalidFile, EBADF, m_path);
    auto* p = static_cast<char*>(buffer);
    UINT done = 0;
    // One read may return less than asked: for 100 bytes, 60 and then 40. If the file ends after
    // 60, the next read gives 0 and 60 is returned.
    while (done < count) {
        const ssize_t n = ::read(m_fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (m_fd < 0)
        throw CFileException(CFileException::invalidFile, EBADF, m_path);
    const auto* p = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, p + done, count - done);
        if (n < 0) {
            // Interrupted by a signal before anything was written: the same bytes are tried again.
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        done += static_cast<UINT>(n);
    }
}

std::uint64_t CFile::Seek(std::int64_t offset, SeekPosition from)
{
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    // On a closed file lseek fails with EBADF, so this throws too.
    const off_t r = ::lseek(m_fd, offset, whence);
    if (r < 0) ThrowErrno(errno);
    return static_cast<std::uint64_t>(r);
}

std::uint64_t CFile::GetPosition() const
{
    const off_t r = ::lseek(m_fd, 0, SEEK_CUR);
    if (r < 0) ThrowErrno(errno);
    return static_cast<std::uint64_t>(r);
}

std::uint64_t CFile::GetLength() const
{
    struct stat st{};
    if (::fstat(m_fd, &st) != 0) ThrowErrno(errno);
    return static_cast<std::uint64_t>(st.st_size);
}

void CFile::SetLength(std::uint64_t length)
{
    // The file position stays where it was, even beyond a shortened end.
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) ThrowErrno(errno);
}

void CFile::Flush()
{
    // A closed file is passed over without error. EINVAL and EROFS mean the descriptor does not
    // support syncing, which is not treated as a failure.
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno);
}

void CFile::ThrowErrno(int err) const
{
    throw CFileException(CFileException::CauseFromErrno(err), err, m_path);
}
