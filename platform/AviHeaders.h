#pragma once

#include <string>

// False when path is a RIFF AVI file whose header list, or a chunk inside it, claims more bytes
// than its parent holds. Such sizes are never those of a playable file, and the demuxer would
// take them at their word: a 277-byte file naming a 1.9 GB stream name allocates and clears
// 1.9 GB before it fails. True for anything else, left for the demuxer to judge.
bool AviHeadersFit(const std::string& path);
