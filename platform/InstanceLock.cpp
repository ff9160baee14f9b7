#include "platform/InstanceLock.h"

#include "platform/Folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

bool CInstanceLock::Acquire(const std::string& name)
{
    Release();
    const std::filesystem::path folder = GetUserFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    m_path = (folder / name).string();
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A folder we cannot write to cannot hold a lock either; starting is better than refusing.
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CInstanceLock::Release()
{
    if (m_fd < 0) return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
