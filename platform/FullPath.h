#pragma once

// A file named by one path: absolute (a relative path is taken from the current folder) with
// "." and ".." taken out, so that a file reached by two spellings is one entry of a list.
// Links are kept as named. Empty stays empty.

#include <string>

std::string AfxFullPath(const std::string& path);
