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
