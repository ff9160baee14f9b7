#pragma once

// Every message about a file the program could not read or write is composed here: the words the
// program has always shown, then the file and why, so that the user knows which file failed and
// what to do about it (a missing folder, a file without permission, a file of another kind).

#include <string>

// The words, then on a line of their own the file's path and the reason after a colon. A path the
// words already name is not repeated: only the reason follows them. Without a reason (and with the
// path named) the words stand alone.
std::string FileMessageText(const std::string& words, const std::string& path, const std::string& reason);

// The system's reason for an error number ("No such file or directory", "Permission denied").
std::string SystemReason(int error);

// Why the file cannot be read as a file at all: the system's reason when it cannot be opened for
// reading or is a folder; "" when it can be opened, and the reader that refused its bytes (none at
// all, for an empty file) names the kind it expected instead. FileReadError gives the system's
// error number for it (0 where the reason is "").
std::string FileReadReason(const std::string& path);
int FileReadError(const std::string& path);

// The reason a reader of a kind gives for a file it could open but not take ("not a movie file"):
// the system's reason where there is one, else these words.
std::string ReadFailureReason(const std::string& path, const std::string& notOfTheKind);
