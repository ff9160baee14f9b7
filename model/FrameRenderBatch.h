#pragma once
// A run of frame edits that draws the frames once, at its end. Each frame inserted or deleted
// moves every later object and leaves every later frame to draw again: an edit of many frames
// that drew the stale frames after each one (duplicating five hundred frames, or undoing it) took
// the square of their count. While a batch lives, the frame list's drawing of its stale frames is
// put off, and the batch draws them when it ends if any edit asked for it; the frames end as
// they would have. Batches nest: the outermost one draws.

class CFrameList;

class CFrameRenderBatch {
public:
    explicit CFrameRenderBatch(CFrameList* frames);
    ~CFrameRenderBatch();
    CFrameRenderBatch(const CFrameRenderBatch&) = delete;
    CFrameRenderBatch& operator=(const CFrameRenderBatch&) = delete;

private:
    CFrameList* m_frames;
    bool m_outermost = false;
};

// Whether a batch puts off the drawing of this list's stale frames now; it then draws them at
// its end. Called by the frame list where it would draw them; each call that puts nothing off
// is counted as a pass over the frames.
bool PutOffFrameRender(const CFrameList& frames);
// Test hook: the passes over the frames to draw the stale ones since the program started.
int FrameRenderPasses();
