#pragma once
// What a movie export says when it had to leave the project's sound out: the file it names is
// gone, or it is there and could not be read. Told with the export's result, once.

#include <string>

std::string SoundLeftOutText(const std::string& path);
