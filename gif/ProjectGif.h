#pragma once

// The GIF that the export command writes for the project: its loop count, comment, disposal,
// interlacing and, with a palette per frame, local colour tables. The download preview encodes
// the same way to tell the size of that file.

#include "gif/ImageStream.h"

class CDibImage;
class CGifImage;

// The codec set as the project's GIF is written: loop count, comment, disposal and interlacing.
// Returns whether every frame has its own colour table (a palette per frame).
bool SetUpProjectGif(CGifImage& gif);

// False when encoding or writing failed; the GIF codec's last error says why.
bool EncodeProjectGif(CImageStream* stream, CDibImage* const* frames, int count);
