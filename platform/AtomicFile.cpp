#include "platform/AtomicFile.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<bool> g_limitSet{false};
std::atomic<std::uint64_t> g_limit{0};

// The permission bits a replaced file ends with: the target's own, or those a newly created
// file gets under the process's umask.
mode_t FinalMode(const std::string& targetPath, std::optional<unsigned> mode)
{
    if (mode) return static_cast<mode_t>(*mode) & 07777;
    struct stat st{};
    if (::stat(targetPath.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
}  // namespace

void CAtomicFile::SetWriteLimitForTest(std::optional<std::uint64_t> bytes)
{
    g_limit = bytes.value_or(0);
    g_limitSet = bytes.has_value();
}

CAtomicFile::~CAtomicFile()
{
    Discard();
}

bool CAtomicFile::Create(const std::string& targetPath, std::optional<unsigned> mode)
{
    Discard();
    m_target = targetPath;
    m_mode = mode;
    // mkstemp makes a name that did not exist (O_CREAT | O_EXCL, mode 0600), so a link planted
    // under a guessed name is never followed. The file is opened again to write, neither
    // created nor truncated; CommitTempFile refuses it should it no longer be a plain file.
    std::string pattern = targetPath + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    int err = 0;
    if (!Open(pattern, modeWrite, &err)) {
        ::unlink(pattern.c_str());
        errno = err;
        return false;
    }
    m_temp = pattern;
    m_written = 0;
    m_open = true;
    return true;
}

void CAtomicFile::Write(const void* buffer, UINT count)
{
    if (g_limitSet && m_written + count > g_limit) throw CFileException(CFileException::diskFull, ENOSPC, m_target);
    CFile::Write(buffer, count);
    m_written += count;
}

void CAtomicFile::Commit()
{
    try {
        Close();
    } catch (...) {
        Discard();
        throw;
    }
    const int err = CommitTempFile(m_temp, m_target, m_mode);
    m_temp.clear();
    m_open = false;
    if (err) throw CFileException(CFileException::CauseFromErrno(err), err, m_target);
}

void CAtomicFile::Discard()
{
    Abort();
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    m_open = false;
}

bool WriteFileAtomically(const std::string& targetPath, const void* bytes, std::size_t size, int* error)
{
    CAtomicFile file;
    if (!file.Create(targetPath)) {
        if (error) *error = errno;
        return false;
    }
    try {
        const auto* p = static_cast<const BYTE*>(bytes);
        // One write call takes less than 4 GB.
        for (std::size_t at = 0; at < size;) {
            const std::size_t n = std::min<std::size_t>(size - at, std::size_t{1} << 30);
            file.Write(p + at, static_cast<UINT>(n));
            at += n;
        }
        file.Commit();
    } catch (const CFileException& e) {
        if (error) *error = e.m_lOsError > 0 ? e.m_lOsError : EIO;
        return false;
    } catch (const CException&) {
        if (error) *error = EIO;
        return false;
    }
    return true;
}

std::string CreateTempFileBeside(const std::string& targetPath)
{
    const std::size_t slash = targetPath.find_last_of('/');
    const std::size_t dot = targetPath.find_last_of('.');
    const std::string ext = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? targetPath.substr(dot) : std::string();
    const std::string stem = ext.empty() ? targetPath : targetPath.substr(0, dot);
    std::string pattern = stem + ".XXXXXX" + ext;
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(ext.size()), O_CLOEXEC);
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

int CommitTempFile(const std::string& tempPath, const std::string& targetPath, std::optional<unsigned> mode)
{
    if (tempPath.empty()) return ENOENT;
    auto fail = [&](int err) {
        ::unlink(tempPath.c_str());
        return err ? err : EIO;
    };
    // Opened again without following a link: what is synced and renamed is the file written.
    const int fd = ::open(tempPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno;
        ::close(fd);
        return fail(err ? err : EINVAL);
    }
    // A file system that cannot sync (EINVAL) has nothing to wait for.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    if (::fchmod(fd, FinalMode(targetPath, mode)) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    ::close(fd);
    if (std::rename(tempPath.c_str(), targetPath.c_str()) != 0) return fail(errno);
    return 0;
}

bool ReplaceFileWithTemp(const std::string& tempPath, const std::string& targetPath)
{
    return CommitTempFile(tempPath, targetPath) == 0;
}
