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
    // The rows of the picture this state composes, [rowsTop, rowsBottom): the whole picture
    // after Reset, one band of it after ResetRows.
    int rowsTop = 0;
    int rowsBottom = 0;
    // width words a row for those rows, 0xAARRGGBB, top row first; 0 where nothing was ever
    // painted.
    std::vector<DWORD> picture;
    // What the previous frame asked to be done with its rectangle once shown.
    int prevDisposal = 0;
    RECT prevRect{};
    // The rectangle's pixels before the previous frame was drawn (disposal 3 restores them).
    std::vector<DWORD> saved;
    // Frames composed since the last Reset.
    int composed = 0;

    void Reset(int w, int h);
    // Only rows [top, bottom) of a w x h picture: frames and disposals are cut to them.
    void ResetRows(int w, int h, int top, int bottom);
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

// The picture of every frame, as ComposeGifFrame builds them one after another from a cleared
// w x h screen: pictures[i] (w x h words, top row first, uninitialised before) gets frame i's.
// Each frame's picture depends on the one before only row by row, so bands of rows are composed
// side by side on the frame pool, which also spreads the page faults of fresh pictures; the
// pixels are those of the plain loop. bands 0 chooses them from the pool and the picture size.
// Throws std::bad_alloc as the plain loop would.
void ComposeGifFramesInto(const std::vector<CDibImage>& frames, int w, int h, DWORD* const* pictures, int bands = 0);
