#pragma once

// Errors met while rendering, on worker threads or per brush dab must not open a modal box
// there: a dialog in the middle of a paint or a worker would stall or re-enter the program.
// They are reported here instead, once per file, as status-bar text on the UI thread.

#include <string>

// Reports `text` about `path` the first time this path is reported, as status-bar text
// (SetStatusText); later reports of the same path (compared as given) are dropped. Callable from
// any thread: the status sink the main frame installs posts the text to the UI thread.
void ReportFileErrorOnce(const std::string& path, const std::string& text);

// The line about a picture file that could not be read: the path, a space, "could not read!".
std::string CouldNotReadText(const std::string& path);

// Forgets which files were reported (a new project starts with a clean slate).
void ResetFileErrorReports();
