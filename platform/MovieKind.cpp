#include "platform/MovieKind.h"

#include "platform/AviHeaders.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cstring>
#include <sys/stat.h>

namespace {

// FFmpeg names a demuxer by a comma-separated list of the formats it reads.
bool Names(const char* list, const char* name)
{
    const std::size_t n = std::strlen(name);
    for (const char* p = list; p && *p;) {
        const char* end = std::strchr(p, ',');
        const std::size_t length = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        if (length == n && std::strncmp(p, name, n) == 0) return true;
        p = end ? end + 1 : nullptr;
    }
    return false;
}

}  // namespace

MovieKind ProbeMovieKind(const std::string& path)
{
    av_log_set_level(AV_LOG_QUIET);
    // Only a plain file is opened: a FIFO or a device would hold the caller until it is written.
    struct stat st{};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !AviHeadersFit(path)) return MovieKind::None;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return MovieKind::None;
    const char* name = format->iformat ? format->iformat->name : "";
    MovieKind kind = MovieKind::Other;
    if (Names(name, "swf")) kind = MovieKind::Flash;
    else if (Names(name, "avi")) kind = MovieKind::WindowsVideo;
    else if (Names(name, "mov") || Names(name, "mp4")) kind = MovieKind::QuickTime;
    else if (Names(name, "mpeg") || Names(name, "mpegts") || Names(name, "mpegvideo") || Names(name, "m4v")) kind = MovieKind::Mpeg;
    avformat_close_input(&format);
    return kind;
}
