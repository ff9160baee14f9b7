#pragma once

// Where a floating window was: its screen left and top under the profile keys "Left" and "Top",
// in the section named by the given name or, when that is empty, by the window's caption.

#include <string>

class CWnd;

void SaveWindowPos(CWnd* window, const std::string& section = {});
// Moves the window to the stored place (its present place by default), keeps its size and
// hides it.
void RestoreWindowPos(CWnd* window, const std::string& section = {});
