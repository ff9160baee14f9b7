#pragma once

// Work on frames that do not depend on each other, spread over a pool of std::threads, with
// each frame's result taken on the calling thread in frame order. The calling thread stays the
// only one that talks to windows and the frame list; the pool threads only compute.

#include <cstddef>
#include <functional>
#include <memory>

// The number of pool threads a reduction uses: one per processor the program may run on.
int FramePoolThreads();
// The pool threads for frames that each hold about bytesPerFrame while they are worked on or
// wait to be taken, so that all of them together hold at most budget: a machine with more
// cores then holds no more frames at once. At least two, at most FramePoolThreads().
int FramePoolThreadsWithin(std::size_t bytesPerFrame, std::size_t budget);

// compute(i) runs on a pool thread for frames 0 .. count - 1, started in ascending order, at most
// a few frames ahead of the last one taken. take(i) runs on the calling thread strictly in order
// 0, 1, ... once compute(i) has finished. stop() is asked before each frame starts and before
// each take; once it answers true no further frame starts or is taken, so a stop ends the work
// within one frame. Returns the number of frames taken. With one thread (threads 1, or one
// hardware thread) everything runs on the calling thread, one frame after another.
// An exception thrown by compute stops the pool and is thrown again here.
int RunFramesInOrder(int count, const std::function<void(int)>& compute, const std::function<void(int)>& take,
                     const std::function<bool()>& stop, int threads = 0);

// Frames handed over one at a time by a thread that must make them itself (the one that owns
// the scene renders them), computed on the pool while that thread goes on with the next, and
// waited for later in frame order, by that thread or another. compute(i) runs at most once, on a
// pool thread, after Submit(i). Once frames are waited for, no frame starts more than the pool's
// threads ahead of the last one waited for, in the order of submission. Destroying the
// pipeline drops the frames not yet started and waits for the ones running.
class CFramePipeline {
public:
    CFramePipeline(int count, std::function<void(int)> compute, int threads = 0);
    ~CFramePipeline();
    CFramePipeline(const CFramePipeline&) = delete;
    CFramePipeline& operator=(const CFramePipeline&) = delete;

    int GetCount() const { return m_count; }
    // Frame i may be computed from now on. Frames are started in the order they are submitted.
    void Submit(int i);
    // Waits until compute(i) has finished. False when frame i was never submitted (nothing to
    // wait for); an exception thrown by compute(i) is thrown again here.
    bool Wait(int i);
    // Whether compute(i) has finished (or failed), without waiting.
    bool Done(int i) const;

private:
    struct State;
    std::unique_ptr<State> m;
    int m_count = 0;
};
