#pragma once

// Work on frames that do not depend on each other, spread over a pool of std::threads, with
// each frame's result taken on the calling thread in frame order. The calling thread stays the
// only one that talks to windows and the frame list; the pool threads only compute.

#include <functional>

// The number of pool threads a reduction uses: one per processor the program may run on.
int FramePoolThreads();

// compute(i) runs on a pool thread for frames 0 .. count - 1, started in ascending order, at most
// a few frames ahead of the last one taken. take(i) runs on the calling thread strictly in order
// 0, 1, ... once compute(i) has finished. stop() is asked before each frame starts and before
// each take; once it answers true no further frame starts or is taken, so a stop ends the work
// within one frame. Returns the number of frames taken. With one thread (threads 1, or one
// hardware thread) everything runs on the calling thread, one frame after another.
// An exception thrown by compute stops the pool and is thrown again here.
int RunFramesInOrder(int count, const std::function<void(int)>& compute, const std::function<void(int)>& take,
                     const std::function<bool()>& stop, int threads = 0);
