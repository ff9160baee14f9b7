#pragma once

// The player's start-up: the package's resources from our own executable, the hidden topmost
// popup window of the frames' size, the 1 ms tick timer, the show, then the message loop until
// a click, Esc or closing the window ends it.
//
// A missing or damaged "IDR_IMAGE_DATA1" or "IDR_ANIM_ATTRIB" ends the player with exit code 1
// and a line on standard error, before any window or temporary file exists.

#include <cstddef>
#include <cstdint>

// The program's entry after static initialisation; returns the exit code.
int PlayerWinMain(int argc, char** argv);

// The data of a resource of our own executable, null when there is none.
const std::uint8_t* LoadPackageResource(const char* name, const char* type, std::size_t* size);
