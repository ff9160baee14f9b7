#pragma once

// Builds the pictures of an animated GIF the way a browser shows them: every frame is drawn over
// what the frames before it left, after the previous frame's disposal has been applied. Each
// frame keeps its own colour table, and its transparent indices leave what lies beneath, so
// local palettes and optimised files (partial frames that mark "unchanged" by transparency) come
// out whole.

#include "gif/DibImage.h"

#include <vector>

struct GifComposeState {
    int width = 0;
    int height = 0;
    // width x height words 0xAARRGGBB, top row first; 0 where nothing was ever painted.
    std::vector<DWORD> picture;
    // What the previous frame asked to be done with its rectangle once shown.
    int prevDisposal = 0;
    RECT prevRect{};
    // The rectangle's pixels before the previous frame was drawn (disposal 3 restores them).
    std::vector<DWORD> saved;
    // Frames composed since the last Reset.
    int composed = 0;

    void Reset(int w, int h);
};

// The picture a GIF from outside is shown in: its logical screen when the file gives one, as
// browsers and ImageMagick show it (frames are cut to it). Only a file whose screen is zero
// falls back on the union of its frames, at least the first frame's size. Taking the screen
// also bounds the work: a frame of a few bytes placed far off cannot make a picture of
// millions of pixels.
SIZE GifCanvasSize(int screenWidth, int screenHeight, const std::vector<CDibImage>& frames);

// Applies the previous frame's disposal (2 clears its rectangle to 0, 3 restores what was under
// it), then draws `frame` at its offsets: transparent indices keep what lies beneath, every other
// index takes its colour from the frame's own table with alpha 255. Parts outside the picture
// are cut off.
void ComposeGifFrame(GifComposeState& state, const CDibImage& frame);
