#pragma once

// Laying an image into a texture: OpenGL 1.1 drivers may insist on power-of-two sides, so an
// image is centred in a padded texture whose margins repeat its edge pixels (linear filtering
// at the image's edge then does not bleed in black), except below the image, which stays clear.

#include "platform/WinTypes.h"

#include <vector>

// For each side n: the smallest power of two strictly above n (1 for n < 1); with `exact`, n.
SIZE GetTextureSize(SIZE size, bool exact);

// A texture buffer for a w x h image: the texture size is GetTextureSize, each side lowered to
// MaxTextureSize when the image side exceeds it. The image sits at column (T.w - w) / 2 and row
// (T.h - h) / 2; rows above repeat its first row, every row is extended left and right with its
// edge pixels, rows below are 0. An image larger than the texture is cut around its centre.
std::vector<DWORD> MakeTextureImage(const DWORD* pixels, SIZE size, SIZE& textureSize, bool exact);
// The same buffer built in `out`, whose memory is used again when it is large enough: a canvas
// uploads its objects' images on every change, and memory taken anew each time costs more than
// filling it.
void MakeTextureImage(const DWORD* pixels, SIZE size, SIZE& textureSize, bool exact, std::vector<DWORD>& out);

// Fills the margins of a texture-sized picture (top row first) around the w x h image centred in
// it, at column (T.w - w) / 2 and row (T.h - h) / 2: each image row is extended left and right
// with its edge pixels, the rows above repeat its first row and the rows below its last. A
// linear filter reaching past the image's edge, as it does where the picture is drawn smaller
// than its size, then takes in the edge's own colour rather than whatever the margins held.
void RepeatEdgesIntoMargins(DWORD* picture, SIZE textureSize, SIZE imageSize);

// The pixels of `rect` (clipped to the image) as packed rows; `rect` is moved to the place of
// those pixels inside the texture that MakeTextureImage would build (and clipped to it).
std::vector<DWORD> CopyTextureSubRect(const DWORD* pixels, SIZE size, bool exact, RECT& rect);
