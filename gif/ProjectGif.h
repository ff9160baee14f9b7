#pragma once

// The GIF that the export command writes for the project: its loop count, comment, disposal,
// interlacing and, with a palette per frame, local colour tables. The download preview encodes
// the same way to tell the size of that file.

#include "gif/ImageStream.h"

class CDibImage;

// False when encoding or writing failed; the GIF codec's last error says why.
bool EncodeProjectGif(CImageStream* stream, CDibImage* const* frames, int count);
