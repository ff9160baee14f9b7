#include "gif/CheckFileOpen.h"

#include "platform/MessageBox.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

int CanWriteTarget(const std::string& path)
{
    if (path.empty()) return 0;
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return 0;
        if (::access(path.c_str(), W_OK) != 0) return 0;
    }
    // The file itself is written through a temporary file beside it, so the folder must take a
    // new file; the probe is removed at once.
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    std::string probe = folder + "/.vexaloom-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return 0;
    ::close(fd);
    ::unlink(probe.c_str());
    return 1;
}

int CheckFileOpen(const std::string& path, UINT /*mode*/)
{
    if (CanWriteTarget(path)) return 1;
    AfxMessageBox("File Open Error!", MB_OK);
    return 0;
}
