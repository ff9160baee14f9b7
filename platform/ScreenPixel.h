#pragma once

// The displayed colour of one pixel of the screen, whichever window shows it. Under X11 the root
// window is read, so other programs' windows and the desktop count too; a Wayland session lets a
// client read only its own windows.

#include "platform/WinTypes.h"

#include <functional>

// The pixel at a screen point as 0xAARRGGBB with alpha 255; false when the screen cannot be read.
bool GetScreenPixel(POINT screenPoint, DWORD& argb);

// Puts a source of pixels in place of the screen (tests); an empty function puts the screen back.
using ScreenPixelSource = std::function<bool(POINT screenPoint, DWORD& argb)>;
void SetScreenPixelSource(ScreenPixelSource source);
