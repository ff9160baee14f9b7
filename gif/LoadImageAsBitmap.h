#pragma once

// Reads a GIF picture file (its first frame) and returns it as a bitmap for the screen, or null
// when the file is missing or not a GIF picture. The caller owns the handle and deletes it with
// DeleteObject.

#include "platform/GdiObject.h"

#include <string>

HBITMAP LoadImageAsBitmap(std::string path);
