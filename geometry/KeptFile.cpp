#include "geometry/KeptFile.h"

#include "geometry/FileMessage.h"
#include "platform/FileBytes.h"

#include <cerrno>
#include <filesystem>

int ReadKeptFile(const std::string& path, std::vector<BYTE>& bytes)
{
    if (ReadFileBytes(path, bytes)) return 0;
    std::error_code ec;
    // A dangling link is as good as no file: the next save puts one there.
    if (path.empty() || !std::filesystem::exists(path, ec)) return ENOENT;
    const int error = FileReadError(path);
    // It opens as a file (or a FIFO, never read) but its bytes did not come.
    return error && error != ENOENT ? error : EIO;
}

std::string KeptFileUnreadableText(const std::string& words, const std::string& path, int error,
                                   const std::string& fallback)
{
    return words + " " + path + " could not be read (" + SystemReason(error) + "); " + fallback;
}
