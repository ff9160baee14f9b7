#pragma once

// Starting another program of the system (the desktop's sound mixer, say): found by name on
// PATH and started detached with an argument list. No shell ever sees the arguments, so spaces,
// quotes or ';' in them are only characters.

#include <functional>
#include <string>
#include <vector>

// The full path of the first executable file of that name in a folder of PATH; empty when there
// is none (a name with a '/' is not looked up).
std::string FindProgramOnPath(const std::string& name);
// Starts the program found on PATH with the arguments, in its own session, without waiting for
// it. False when there is no such program or it could not be started.
bool StartProgramDetached(const std::string& name, const std::vector<std::string>& arguments);

// Tests see what would be started instead: the handler gets the full path and the arguments and
// answers whether it started. An empty handler restores real starts.
using StartProgramHandler = std::function<bool(const std::string& path, const std::vector<std::string>& arguments)>;
StartProgramHandler SetStartProgramHandler(StartProgramHandler handler);
