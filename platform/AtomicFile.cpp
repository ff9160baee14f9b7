#include "platform/AtomicFile.h"

#include "platform/Exceptions.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<bool> g_limitSet{false};
std::atomic<std::uint64_t> g_limit{0};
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

bool CAtomicFile::Create(const std::string& targetPath)
{
    Discard();
    m_target = targetPath;
    std::string pattern = targetPath + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    ::close(fd);
    // Keep the permissions an existing target had; a new file gets the usual ones.
    struct stat st{};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(pattern.c_str(), ::stat(targetPath.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~mask));
    int err = 0;
    if (!Open(pattern, modeWrite | modeCreate, &err)) {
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
        Flush();
        Close();
    } catch (...) {
        Discard();
        throw;
    }
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const int err = errno;
        Discard();
        throw CFileException(CFileException::CauseFromErrno(err), err, m_target);
    }
    m_temp.clear();
    m_open = false;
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

std::string CreateTempFileBeside(const std::string& targetPath)
{
    const std::size_t slash = targetPath.find_last_of('/');
    const std::size_t dot = targetPath.find_last_of('.');
    const std::string ext = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? targetPath.substr(dot) : std::string();
    const std::string stem = ext.empty() ? targetPath : targetPath.substr(0, dot);
    std::string pattern = stem + ".XXXXXX" + ext;
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(ext.size()));
    if (fd < 0) return {};
    ::close(fd);
    struct stat st{};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(pattern.c_str(), ::stat(targetPath.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~mask));
    return pattern;
}

bool ReplaceFileWithTemp(const std::string& tempPath, const std::string& targetPath)
{
    if (tempPath.empty()) return false;
    if (std::rename(tempPath.c_str(), targetPath.c_str()) == 0) return true;
    ::unlink(tempPath.c_str());
    return false;
}
