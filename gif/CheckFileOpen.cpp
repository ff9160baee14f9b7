#include "gif/CheckFileOpen.h"

#include "geometry/FileMessage.h"
#include "platform/MessageBox.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

int CanWriteTarget(const std::string& path, std::string* reason)
{
    const auto refuse = [reason](int error) {
        if (reason) *reason = SystemReason(error);
        return 0;
    };
    if (path.empty()) return refuse(ENOENT);
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return refuse(EISDIR);
        if (::access(path.c_str(), W_OK) != 0) return refuse(errno);
    }
    // The file itself is written through a temporary file beside it, so the folder must take a
    // new file; the probe is removed at once.
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    std::string probe = folder + "/.vexaloom-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return refuse(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return 1;
}

int CheckFileOpen(const std::string& path, UINT /*mode*/)
{
    std::string reason;
    if (CanWriteTarget(path, &reason)) return 1;
    AfxMessageBox(FileMessageText("File Open Error!", path, reason), MB_OK);
    return 0;
}
