/*
 * Keeps the set of reported paths and the one text sink behind a single lock, and passes a text on
 * only when its path is new to the set.
 */
#include "shell/StatusReport.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace {

std::mutex& ReportLock()
{
    static std::mutex lock;
    return lock;
}

std::set<std::string>& Reported()
{
    static std::set<std::string> paths;
    return paths;
}

StatusTextSink& Sink()
{
    static StatusTextSink sink;
    return sink;
}

} // namespace

void ReportFileErrorOnce(const std::string& path, const std::string& text)
{
    // The sink is copied under the lock but called after its release, so a sink that reports
    // another file does not deadlock.
    StatusTextSink sink;
    {
        std::lock_guard<std::mutex> guard(ReportLock());
        if (!Reported().insert(path).second) return;
        sink = Sink();
    }
    if (sink)
        sink(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

StatusTextSink SetStatusTextSink(StatusTextSink sink)
{
    std::lock_guard<std::mutex> guard(ReportLock());
    StatusTextSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

void ResetFileErrorReports()
{
    std::lock_guard<std::mutex> guard(ReportLock());
    Reported().clear();
}
