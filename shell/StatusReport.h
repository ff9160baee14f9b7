#pragma once

// Errors met while rendering, on worker threads or per brush dab must not open a modal box
// there: a dialog in the middle of a paint or a worker would stall or re-enter the program.
// They are reported here instead, once per file, as status-bar text on the UI thread.

#include <functional>
#include <string>

// Reports `text` about `path` the first time this path is reported; later reports of the same
// path (compared as given) are dropped. Callable from any thread; the text reaches the status
// sink on the UI thread.
void ReportFileErrorOnce(const std::string& path, const std::string& text);

// Where report texts go: the main frame installs a sink that posts the text to its status bar
// on the UI thread. Without one the text goes to standard error. Returns the previous sink.
using StatusTextSink = std::function<void(const std::string& text)>;
StatusTextSink SetStatusTextSink(StatusTextSink sink);

// Forgets which files were reported (a new project starts with a clean slate).
void ResetFileErrorReports();
