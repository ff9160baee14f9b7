#include "platform/InstanceLock.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::string CInstanceLock::PathFor(const std::string& name)
{
    // The name may hold anything (braces, slashes): only safe characters reach the file name,
    // the rest are written as hex so that different names stay different files.
    std::string safe;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            safe += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            safe += '%';
            safe += hex[c >> 4];
            safe += hex[c & 15];
        }
    }
    // The runtime folder is private to the user (Qt creates it with mode 0700 when it must).
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder.toStdString() + "/vexaloom-" + safe + ".lock";
}

CInstanceLock::CInstanceLock(const std::string& name)
{
    const std::string path = PathFor(name);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // No lock to be had (an unwritable runtime folder): neither held nor taken by another; the
    // caller tells the two apart.
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_fd = fd;
        return;
    }
    m_alreadyExists = errno == EWOULDBLOCK;
    ::close(fd);
}

CInstanceLock::~CInstanceLock()
{
    // Closing the file lets go of the lock; the file stays, for the next start to lock again.
    if (m_fd >= 0) ::close(m_fd);
}
