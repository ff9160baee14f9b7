#pragma once

// The small pictures of the favourite decoration sets: a letter "T" wearing a set, rendered
// off-screen through the OpenGL renderer. The first render of a run checks that the off-screen
// surface draws what the window's does; when it does not, the scene's "Create Independent
// Render Device" setting goes off for this run and is saved so at exit.

#include <functional>

class CArgbImage;
class CDecorationSet;

// Renders the set on a "T" into the image (its size is the thumbnail's). Without a renderer the
// image stays as it was. Never marks the project modified.
void RenderFavoriteThumbnail(const CDecorationSet& set, CArgbImage& image);

// Draws a 16 x 16 grey ramp on the target (0 window, 1 off-screen) and reads it into the image.
void RenderTestPattern(int target, CArgbImage& image);
// True when both targets read the test pattern back alike, or while off-screen rendering is off.
bool TestOffscreenRendering();

// Tests: forget that the check ran, and a hook that may change each read-back pattern (to make
// the two targets disagree).
void ResetOffscreenRenderingCheck();
void SetTestPatternHook(std::function<void(int target, CArgbImage& image)> hook);
