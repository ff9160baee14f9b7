#pragma once

// The files the program keeps for itself in its data folder: the favourites, the decoration and
// button styles, the material, the text attributes, the brush libraries. One that is not there
// yet is no fault: its defaults stand and nothing is said. One that is there but cannot be read
// whole (a folder in its place, a read that fails part way) is a fault the user can mend, so its
// reader tells it by the file's path and the system's reason, and its defaults stand too.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

// 0 with the file's bytes; ENOENT when it is not there; else the system's error number for why
// its bytes could not be read (EISDIR for a folder in its place).
int ReadKeptFile(const std::string& path, std::vector<BYTE>& bytes);

// "<words> <path> could not be read (<the system's reason>); <fallback>": the one line the status
// bar shows.
std::string KeptFileUnreadableText(const std::string& words, const std::string& path, int error,
                                   const std::string& fallback);
