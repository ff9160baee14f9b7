#pragma once

// The texts a program on a test's X display offers as its selections, read in the test's own
// process as another program would paste them: PRIMARY holds the text selected last (a field
// whose number a double click selects offers it there), CLIPBOARD the text copied last. Xlib
// stays inside the .cpp, so that its macros reach no test file.

#include <string>

// The text of the selection named `selection` ("PRIMARY" or "CLIPBOARD") on `display`, as UTF-8;
// empty when no program owns it or the owner did not answer within `timeoutMs`.
std::string ReadDeskSelection(const std::string& display, const std::string& selection, int timeoutMs = 5000);
