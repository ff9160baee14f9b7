#include "geometry/StatusReport.h"

#include "geometry/StatusText.h"

#include <mutex>
#include <map>

namespace {

std::mutex& ReportLock()
{
    static std::mutex lock;
    return lock;
}

// The paths reported, with the text each was reported with.
std::map<std::string, std::string>& Reported()
{
    static std::map<std::string, std::string> paths;
    return paths;
}

FileErrorBoxSink& BoxSink()
{
    static auto* sink = new FileErrorBoxSink;
    return *sink;
}

// True the first time the path is reported.
bool FirstReport(const std::string& path, const std::string& text)
{
    std::lock_guard<std::mutex> guard(ReportLock());
    return Reported().emplace(path, text).second;
}

} // namespace

std::string CouldNotReadText(const std::string& path)
{
    return path + " could not read!";
}

void ReportFileErrorOnce(const std::string& path, const std::string& text)
{
    if (FirstReport(path, text)) SetStatusText(text);
}

void ReportFileErrorBoxOnce(const std::string& path, const std::string& text)
{
    if (!FirstReport(path, text)) return;
    FileErrorBoxSink sink;
    {
        std::lock_guard<std::mutex> guard(ReportLock());
        sink = BoxSink();
    }
    if (sink) sink(text);
    else SetStatusText(text);
}

FileErrorBoxSink SetFileErrorBoxSink(FileErrorBoxSink sink)
{
    std::lock_guard<std::mutex> guard(ReportLock());
    FileErrorBoxSink previous = std::move(BoxSink());
    BoxSink() = std::move(sink);
    return previous;
}

void WithdrawFileError(const std::string& path)
{
    std::string text;
    {
        std::lock_guard<std::mutex> guard(ReportLock());
        const auto found = Reported().find(path);
        if (found == Reported().end()) return;
        text = found->second;
        Reported().erase(found);
    }
    if (GetStatusText() == text) SetStatusText("");
}

void ResetFileErrorReports()
{
    std::lock_guard<std::mutex> guard(ReportLock());
    Reported().clear();
}
