#include "geometry/StatusReport.h"

#include "geometry/StatusText.h"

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

} // namespace

std::string CouldNotReadText(const std::string& path)
{
    return path + " could not read!";
}

void ReportFileErrorOnce(const std::string& path, const std::string& text)
{
    {
        std::lock_guard<std::mutex> guard(ReportLock());
        if (!Reported().insert(path).second) return;
    }
    SetStatusText(text);
}

void ResetFileErrorReports()
{
    std::lock_guard<std::mutex> guard(ReportLock());
    Reported().clear();
}
