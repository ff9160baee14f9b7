#pragma once

// Movie pictures onto a DC: 32-bit pixels (0xAARRGGBB words, top row first, as the decoders
// give them) stretched colour-on-colour into a rectangle.

#include "platform/WinUser.h"

int StretchTopDownPicture(HDC dc, const RECT& dest, const DWORD* pixels, SIZE size);
