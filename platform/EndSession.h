#pragma once

// The program's end asked for from outside: SIGTERM (the session ends, or `kill`), SIGHUP (the
// terminal or the login went) and SIGINT (Ctrl+C in a terminal). Nobody is there to answer a
// prompt then: open dialogs and boxes are cancelled, the message loops end as for WM_QUIT, and
// the program ends the way File > Exit ends it, writing every record it keeps. A second signal
// ends the process at once.

// Installs the handlers; call once on the UI thread, after the QApplication exists.
void InstallEndSessionSignals();
// True once a signal asked the program to end.
bool IsSessionEnding();
