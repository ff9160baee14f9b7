#pragma once

// Photoshop brush files (".abr", versions 1, 2 and 6): the sampled tips become greyscale GIF
// pictures in a folder of their own below the user's "BrushTexture", and each picture the shape
// texture of a library brush. The whole file is decoded first with every length checked against
// the bytes left; only a file that decodes completely writes anything.

#include "paint/PaintBrush.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

// One sampled tip: coverage bytes (0 no paint, 255 full), rows from the top.
struct AbrTip {
    int number = 0;  // the picture's number: the record's place (v1, v2) or the sample's (v6)
    int width = 0;
    int height = 0;
    std::vector<BYTE> pixels;
};

// Expands PackBits data into out (replacing it). False when a run or literal reaches past the
// input; a last lone byte is ignored.
bool UnpackBits(const BYTE* in, std::size_t count, std::vector<BYTE>& out);

// Decodes a whole file; false (tips emptied) on any malformed length or an unknown version.
bool DecodeAbr(const BYTE* data, std::size_t size, std::vector<AbrTip>& tips);

// The folder the tips of the chosen file go to: the user's "BrushTexture/Photoshop_Brush_" + the
// file's last path component (after the last '/' or '\'). Empty when that component is empty,
// "." or "..".
std::string AbrTipFolder(const std::string& chosenPath);

// Writes a tip as a one-frame GIF with 256 grey levels and no loop block; false when it cannot.
bool SaveTipAsGif(const std::string& path, const BYTE* bytes, int width, int height);

// The library brush for a tip picture: opaque across the stamp, rectangular, named
// "Brush_<number + 1>", its width from the picture (at most 128) and spacing 50.
CPaintBrush MakeImportedBrush(int number, const std::string& picturePath);

// Imports the file: decodes it, writes its tips and returns the brushes in `brushes`. False
// (nothing written, `brushes` untouched) when the file cannot be read, does not decode or its
// folder is refused or cannot be made.
bool ImportAbrFile(const std::string& path, std::vector<CPaintBrush>& brushes);

// The message shown when a file cannot be imported.
std::string AbrImportError(const std::string& path);
