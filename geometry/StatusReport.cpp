#include "geometry/StatusReport.h"

#include "geometry/StatusProgress.h"
#include "geometry/StatusText.h"

#include <mutex>
#include <map>
#include <vector>

namespace {

std::mutex& ReportLock()
{
    static std::mutex lock;
    return lock;
}

struct Report {
    std::string text;
    bool boxed = false;
};

// The paths reported, with the text each was reported with and whether a box told it.
std::map<std::string, Report>& Reported()
{
    static std::map<std::string, Report> paths;
    return paths;
}

// What was told about the project that is being replaced: it is still drawn until the new one
// is in (under the new project's setup, behind a failed open's box), and it is not told again.
std::map<std::string, Report>& SetAside()
{
    static std::map<std::string, Report> paths;
    return paths;
}

// Boxes reported while held, and how many holds there are.
std::vector<std::string>& HeldBoxes()
{
    static std::vector<std::string> texts;
    return texts;
}
int g_holds = 0;

FileErrorBoxSink& BoxSink()
{
    static auto* sink = new FileErrorBoxSink;
    return *sink;
}

// True the first time the path is reported, and for the first box about a path that only the
// status bar told of: a swatch that failed to show a picture must not silence the box that
// the effect reading the same picture owes the user.
bool FirstReport(const std::string& path, const std::string& text, bool box, bool newProjectsReader = false)
{
    std::lock_guard<std::mutex> guard(ReportLock());
    if (!newProjectsReader && SetAside().count(path)) return false;
    auto [found, added] = Reported().emplace(path, Report{text, box});
    if (added) return true;
    if (!box || found->second.boxed) return false;
    found->second = Report{text, true};
    return true;
}

void ShowFileErrorBox(const FileErrorBoxSink& sink, const std::string& text)
{
    if (sink) sink(text);
    else SetStatusText(text);
}

} // namespace

std::string CouldNotReadText(const std::string& path)
{
    return path + " could not read!";
}

void ReportFileErrorOnce(const std::string& path, const std::string& text)
{
    if (!FirstReport(path, text, false)) return;
    SetStatusText(text);
    KeepStatusText(text);
}

void ReportFileErrorBoxOnce(const std::string& path, const std::string& text, FileReporter reporter)
{
    if (!FirstReport(path, text, true, reporter == FileReporter::NewProjectsReader)) return;
    FileErrorBoxSink sink;
    {
        std::lock_guard<std::mutex> guard(ReportLock());
        if (g_holds > 0) {
            HeldBoxes().push_back(text);
            return;
        }
        sink = BoxSink();
    }
    ShowFileErrorBox(sink, text);
}

CFileErrorBoxesHeld::CFileErrorBoxesHeld()
{
    std::lock_guard<std::mutex> guard(ReportLock());
    ++g_holds;
}

CFileErrorBoxesHeld::~CFileErrorBoxesHeld()
{
    std::vector<std::string> texts;
    FileErrorBoxSink sink;
    {
        std::lock_guard<std::mutex> guard(ReportLock());
        if (--g_holds > 0) return;
        texts.swap(HeldBoxes());
        sink = BoxSink();
    }
    for (const std::string& text : texts) ShowFileErrorBox(sink, text);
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
        text = found->second.text;
        Reported().erase(found);
    }
    DropKeptStatusText(text);
    if (GetStatusText() == text) SetStatusText("");
}

void SetAsideFileErrorReports()
{
    {
        std::lock_guard<std::mutex> guard(ReportLock());
        SetAside().merge(Reported());
        Reported().clear();
    }
    KeepStatusText({});
}

void EndSetAsideFileErrorReports(bool replaced)
{
    std::lock_guard<std::mutex> guard(ReportLock());
    // A project that stays keeps what was told about it; what the failed open told stays too.
    if (!replaced) Reported().merge(SetAside());
    SetAside().clear();
}

void ResetFileErrorReports()
{
    {
        std::lock_guard<std::mutex> guard(ReportLock());
        Reported().clear();
        SetAside().clear();
    }
    // What was told about the files of the project that goes does not come back over the next.
    KeepStatusText({});
}
