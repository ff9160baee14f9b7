#pragma once

// Errors met while rendering, on worker threads or per brush dab must not open a modal box
// there: a dialog in the middle of a paint or a worker would stall or re-enter the program.
// They are reported here instead, once per file, as status-bar text on the UI thread.

#include <functional>
#include <string>

// Reports `text` about `path` the first time this path is reported, as status-bar text
// (SetStatusText); later reports of the same path (compared as given) are dropped. Callable from
// any thread: the status sink the main frame installs posts the text to the UI thread.
void ReportFileErrorOnce(const std::string& path, const std::string& text);

// A failure the user is asked to acknowledge in a message box (an unreadable mask picture), met
// in the middle of a render: reported once per path like the above, but to the box sink, which
// shows the box on the UI thread once the work at hand is over. Without a sink (a program with
// no main window) the text goes to the status bar instead.
// A reader of the project that is replacing another passes NewProjectsReader: the file it names
// is told of even where the project that goes was told of it too.
enum class FileReporter { Any, NewProjectsReader };
void ReportFileErrorBoxOnce(const std::string& path, const std::string& text,
                            FileReporter reporter = FileReporter::Any);
using FileErrorBoxSink = std::function<void(const std::string& text)>;
// Installs the box sink; returns the previous one.
FileErrorBoxSink SetFileErrorBoxSink(FileErrorBoxSink sink);

// While one lives, the boxes reported wait, and they go to the sink when the last one ends: an
// export's render pumps messages, so a box posted before or during it would open inside it.
class CFileErrorBoxesHeld {
public:
    CFileErrorBoxesHeld();
    ~CFileErrorBoxesHeld();
    CFileErrorBoxesHeld(const CFileErrorBoxesHeld&) = delete;
    CFileErrorBoxesHeld& operator=(const CFileErrorBoxesHeld&) = delete;
};

// The report about `path` is out of date: the file has since been read. The status bar stops
// showing it if it still does, and a later failure of the path is reported again.
void WithdrawFileError(const std::string& path);

// The line about a picture file that could not be read: the path, a space, "could not read!".
std::string CouldNotReadText(const std::string& path);

// Forgets which files were reported (a new project starts with a clean slate).
void ResetFileErrorReports();

// A project is being replaced: the files it was told about are set aside, so that a file the new
// project names is told of again (by its own readers, and every report once the replacement ends),
// while the project that goes, still drawn until the new one is in, tells nothing again. End
// says whether it was replaced (what was set aside is forgotten) or stays (it is kept).
void SetAsideFileErrorReports();
void EndSetAsideFileErrorReports(bool replaced);
