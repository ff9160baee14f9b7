#pragma once

// The clipboard of a test's X display, read as another program pasting would read it: the
// text that the program owning the CLIPBOARD selection hands over. Xlib stays inside the .cpp,
// so that its macros reach no test file.

#include <string>

// The clipboard's text on `display`, asked of its owner for at most `timeoutMs`; empty when
// nothing owns it, the owner gives no text, or it does not answer in time.
std::string ReadDeskClipboard(const std::string& display, int timeoutMs);
