#pragma once

// A whole file read into memory, for the readers that decode from bytes. Only a plain file is
// read: a folder or a device in its place is refused (a stream reading a folder throws), and so
// is a read that fails part way.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

// True with the file's bytes; false (bytes emptied) when it is no plain file or cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<BYTE>& bytes);
