#pragma once

// Scaling a 32-bit pixel buffer to another size: by GLU's filter on the current OpenGL context
// where GLU can take the pictures, by nearest samples where it cannot.

#include "platform/WinTypes.h"

// True when gluScaleImage can hold a picture of this size. GLU widens every channel to 16 bits
// and counts a picture's bytes in a GLint: from 2^28 pixels on (16384 x 16384) the count
// overflows and GLU asks the allocator for a negative size, which a checking allocator stops
// the program for and a plain one refuses.
bool GluCanScale(SIZE size);

// gluScaleImage of BGRA bytes from src (srcSize) into dst (dstSize). Nonzero, with dst left as
// it was, when no context is current, when either picture is too large for GLU or when GLU
// fails: the caller scales another way then.
int GluScaleArgb(const DWORD* src, SIZE srcSize, DWORD* dst, SIZE dstSize);

// GluScaleArgb, or nearest samples where it gives up.
void ScaleArgbPixels(const DWORD* src, SIZE srcSize, DWORD* dst, SIZE dstSize);
