#pragma once

// The frames of the animation. The list never holds fewer than one frame. Frames hold no
// objects: every object has its own frame range, which the scene moves along when frames are
// inserted, deleted or moved.

#include "gif/ColorBox.h"
#include "gif/PaletteData.h"
#include "model/Frame.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CArchive;
class CGraphObj;
class CScene;
class CDibImage;
class CEvent;
class CWnd;
class CRenderProgressDlg;

class CFrameList {
public:
    explicit CFrameList(CScene& scene);
    ~CFrameList();
    CFrameList(const CFrameList&) = delete;
    CFrameList& operator=(const CFrameList&) = delete;

    int GetCount() const { return static_cast<int>(m_frames.size()); }
    CFrame* GetAt(int index) const { return m_frames[static_cast<std::size_t>(index)].get(); }

    // One new frame; palette style 0 and palette mode 1; played forever (loop count 1) with no
    // comment, as a new project's Global info shows; the global palette stays. With
    // createPainter the empty canvas-sized painter is put on frame 0.
    void Reset(int createPainter);
    int GetCurrentIndex() const;
    void SetCurrent(int index);
    void SetAllSelected(int flag);
    void SelectRange(int a, int b);
    void GetSelectedIndices(std::vector<int>& indices) const;
    // Frames per second the delays give, 100 per 1/100 s; all-zero delays give the rate of the
    // default delay.
    int GetAverageRate() const;
    CPaletteData& GetPalette();

    void InsertBlankFrame(int index);
    void InsertFrame(int index, std::unique_ptr<CFrame> frame, int render);
    // Appends frames up to n; with recordUndo the appended frames are one undo step.
    void SetFrameCount(int n, int render, int recordUndo);
    void DeleteFrame(int index);
    // Deletes the frame and closes the gap; nothing else is updated.
    void RemoveFrameAt(int index);
    void DeleteSelectedFrames();
    // After frames went: the frame at the current index, or the last one when the index is past
    // the end, is shown, its objects placed as it has them. Objects moved back onto it by the
    // deletion stood where another frame had them.
    void ShowCurrentAfterDeletion();
    bool IsObjectInSelectedFrames(const CGraphObj* object) const;
    void MoveFrame(int from, int to);
    // The moves (from, to) made one after another, the stale frames drawn once at the end: each
    // move leaves every frame between its ends to draw again.
    void MoveFrames(const std::vector<std::pair<int, int>>& moves);
    // Whether the moves, made one after another as MoveFrame makes them, would leave the project
    // as it stands: every frame that changes place lands where a frame of the same info and
    // saved palette stood, and no object of a single frame stands on one (it would move with it).
    bool MovesChangeNothing(const std::vector<std::pair<int, int>>& moves) const;
    void MoveSelectedFrames(int offset);
    void InvalidateObjectFrames(const CGraphObj* object);
    void InvalidateRange(int first, int last);

    // The project file's frame-list record. A damaged record (frame count below 1, counts beyond
    // the data, a palette count outside 0 to 256) fails the read and leaves the list as it was.
    void Serialize(CArchive& ar);

    // Rendering and export preparation.
    void RenderStaleFrames();
    // Frame i's 32-bit rendering brought up to date off-screen, the objects set back to the
    // current frame afterwards.
    void RenderFrame(int index);
    // Draws the frames still to be drawn one after another under "Render Process", answering
    // between frames, when at least `least` of them are (fewer are drawn where they are needed,
    // as before). False when the user cancelled: the frames not reached stay to be drawn.
    bool DrawStaleFramesShowingProgress(int least);
    int RenderCurrentFrame();
    void RenderAll();
    void CreateFrameRects();
    void ResetFrameRects();
    // Whether CreateFrameRects would leave every rectangle as it stands: the rectangles are the
    // ones it last set, and every frame is still drawn as it was then. A frame to be drawn again
    // cannot tell, and counts as changed.
    bool FrameRectsAreChangedAreas() const;
    void PrepareOptimize();
    int OptimizeAll();
    // Reduces the frames on a worker behind the modal "GIF Optimize Process" dialog; 1 when the
    // worker finished, 0 when the user cancelled.
    int OptimizeInDialog();
    // The worker's body: reduces every frame until the stop event is signalled, posting its
    // progress to the dialog; the frames it did not reach get blank images and stay stale.
    void RenderFramesInThread();
    // Reduces the frames in order until stop answers true, on every core when all frames are
    // rendered; reduced(i) runs on this thread after frame i is in. Returns the number reduced.
    int ReduceFramesInOrder(DWORD fill, const std::function<bool()>& stop, const std::function<void(int)>& reduced);
    void CancelRender();
    bool IsCancelled() const;
    void RenderAndBuildGlobalPalette();
    void SetPalette(const CPaletteData& palette, int allFrames);
    // The reduced image of every frame with its delay, owned by the frames' caches; null when
    // the reduction was cancelled and returnWhenCancelled is 0.
    std::unique_ptr<std::vector<CDibImage*>> PrepareFramesForExport(int keepFrameRects, int returnWhenCancelled,
                                                                    int onUiThread);
    // On the UI thread an export leaves every frame its 32-bit rendering, so that the next
    // export or preview (another dither strength) reduces again without drawing, while all of
    // them together take no more than these bytes; beyond them each frame's rendering goes once
    // it is reduced, as on a worker thread. Returns the bound it replaces (tests).
    static std::size_t SetKeptRenderingsBytes(std::size_t bytes);
    CDibImage* GetFrameForExport(int index);
    bool AnyOptimizeStale() const;
    // For the next PrepareFramesForExport only: each frame's reduced image, with its delay, goes
    // to the sink as soon as it is made. prepare(index, image, before) runs on a pool thread,
    // for several frames at once (on the reducing thread when there is one processor), with the
    // frame before it (null for the first): the work on a frame that needs no other
    // (compressing it). take(index, image) follows on the reducing thread, strictly in frame
    // order, once prepare(index) has finished; false stops the reduction. A frame's image is let go once the next one has been taken, the last one when
    // the export ends, so the frames are never all held at once. The list the export returns
    // then holds no images (the sink had them); it is null when the reduction was cancelled or
    // take answered false.
    struct ReducedFrameSink {
        std::function<void(int index, const CDibImage& image, const CDibImage* before)> prepare;
        std::function<bool(int index, const CDibImage& image)> take;
    };
    void SetReducedFrameSink(ReducedFrameSink sink);

    std::int32_t loopCount = 1;
    std::string comment;
    std::int32_t paletteMode = 1;   // 0 global palette, 1 a palette per frame
    std::int32_t paletteStyle = 0;  // 0 optimised, 1 user-defined
    CPaletteData globalPalette;
    std::int32_t forceThumbnails = 0;
    // The optimisation dialog's progress bar while it is open.
    CWnd* progressWindow = nullptr;
    // Its parent, the dialog, that the worker posts its progress to (read on the worker, so
    // kept as a handle rather than asked of the window).
    HWND progressParent = nullptr;

private:
    void WarnWhenMemoryRunsShort() const;
    // Frames reduced on the pool while the frames after them are still being rendered here.
    struct ReductionAhead;
    struct ReductionAheadDeleter {
        void operator()(ReductionAhead* ahead) const;
    };
    void BeginReductionAhead(int index);
    // Lets go of the textures of the objects whose last frame is the one before `frame`; with
    // keepShown (between thumbnails), only pictures' textures, and not those the canvas shows.
    void ReleaseTexturesEndingAt(int frame, bool keepShown = false);
    // The work of DrawStaleFramesShowingProgress inside its progress window.
    static void DrawStaleInsideProgress(void* context, CRenderProgressDlg* dialog, std::int32_t* cancel);
    // The picture that is frame i's whole rendering, when its one drawn object shows it
    // unchanged over the whole output (CImageObj::GetPlainPicture); null otherwise.
    const CArgbImage* PlainPictureAt(int index);
    // Hands frame i to the sink when it is the next one due; false when the sink refused it or
    // one before it.
    bool HandOver(int index);
    // Runs the sink's prepare of a frame handed over.
    void Prepare(int index);
    // Gives take the frames handed over whose prepare has finished, in order (with all, every
    // frame handed over, waiting for its prepare); false when take refused one.
    bool TakeHandedOver(bool all);
    // The frames handed over to the sink and not yet taken, prepared on a pool of their own
    // (on the thread handing them over when there is one processor).
    struct HandOverWork;
    struct HandOverWorkDeleter {
        void operator()(HandOverWork* work) const;
    };

    CScene& m_scene;
    std::vector<std::unique_ptr<CFrame>> m_frames;
    std::unique_ptr<CEvent> m_stopEvent;
    // What the last cut of the global palette read and gave: the frames' renderings (their
    // caches' serials), the output size, the count asked for, the transparent key, and the
    // palette it made. The same input cuts the same palette, so it is not cut again; and the
    // renderings' counted colours serve a cut at another count (unless there are so many of
    // them that keeping them costs more memory than counting again costs time).
    struct GlobalCut {
        std::vector<std::uint64_t> renderings;
        int width = 0;
        int height = 0;
        std::vector<ColorCount> counted;
        int maxColors = 0;
        bool transparent = false;
        DWORD key = 0;
        std::vector<DWORD> palette;
    };
    GlobalCut m_lastCut;
    // What the last CreateFrameRects set and read, frame by frame: the rectangle, and the
    // fingerprint of the drawing, with the serial of the cache last compared with it and whether
    // that one held the same drawing (a drawing is compared once, not at every asking).
    struct ChangedArea {
        RECT rect{};
        std::uint64_t pixels = 0;
        std::uint64_t serial = 0;
        bool same = true;
    };
    mutable std::vector<ChangedArea> m_changedAreas;
    std::unique_ptr<ReductionAhead, ReductionAheadDeleter> m_ahead;
    ReducedFrameSink m_sink;
    int m_handedOver = 0;  // frames handed to the sink's prepare
    bool m_sinkRefused = false;
    std::unique_ptr<HandOverWork, HandOverWorkDeleter> m_handOverWork;
};

// The thumbnail strip's window once it exists; while there is none the mouse counts as outside
// it.
void SetThumbnailStripWindow(CWnd* window);
CWnd* GetThumbnailStripWindow();
