#pragma once

// Catching the thumbnail strip up with the frames at idle time.

#include <functional>

class CFrameList;

// Renders stale thumbnails, the current frame's first, then in order: one at least, more while
// moreTime answers true. Nothing while idle rendering is switched off. Returns how many it
// rendered.
int RenderStaleThumbnails(CFrameList& frames, const std::function<bool()>& moreTime);
