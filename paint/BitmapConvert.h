#pragma once

// ARGB images as bitmaps of the windowing layer: thumbnails, the clipboard copy, swatches and
// dialogs show them through these.

#include "platform/GdiObject.h"
#include "platform/WinTypes.h"

#include <string>

class CArgbImage;

// A 32-bit bitmap of the image's pixels. With `topDown` its first row is the image's first row,
// without it the rows are taken bottom-up (the image turned upside down). With `premultiply`
// each colour channel becomes channel x alpha >> 8 and the alpha 255. The caller deletes the
// bitmap; null for an empty image.
HBITMAP CreateBitmapFromPixels(const CArgbImage& image, HDC dc, int topDown, int premultiply);
// A picture file (found as image paths are) on a background colour, grown by a transparent
// margin, as a bitmap bottom-up or, with `topDown`, top-down. Null when the path is empty or the
// picture is missing or unreadable (reported once in the status bar).
HBITMAP LoadBitmapFile(const std::string& path, DWORD background, int topDown, int margin);
// Draws the whole image top-down at the point.
void DrawArgbToDC(const CArgbImage& image, HDC dc, const POINT& at);
// The style's button-face colour (a COLORREF), read once and kept.
COLORREF GetButtonFaceColor();
