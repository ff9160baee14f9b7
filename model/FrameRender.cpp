// Turning frames into pictures: the 32-bit rendering each frame keeps in its cache, the
// thumbnails of the strip, the reduction to paletted images (on the UI thread, or on a worker
// behind the optimisation dialog), the global palette, the frame rectangles and the images
// handed to the exporters.

#include "model/Frame.h"
#include "geometry/IdleRender.h"
#include "model/FrameList.h"
#include "model/FrameRenderBatch.h"
#include "model/FrameThumbnails.h"
#include "model/KeptTrackValues.h"

#include "geometry/ArgbImage.h"
#include "geometry/Fingerprint.h"
#include "geometry/GLTexture.h"
#include "geometry/OverlayDraw.h"
#include "geometry/StatusProgress.h"
#include "geometry/StatusText.h"
#include "geometry/ViewTransform.h"
#include "gif/ColorBoxList.h"
#include "gif/FrameCache.h"
#include "gif/FramePool.h"
#include "gif/GifOptimizeDlg.h"
#include "gif/GlobalPalette.h"
#include "gif/QuantizeFrame.h"
#include "gif/RenderProgressDlg.h"
#include "media/ImageCache.h"
#include "media/PictureDecodeAhead.h"
#include "model/GraphObj.h"
#include "model/ImageObj.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "platform/Messages.h"
#include "platform/Sync.h"
#include "platform/SystemMemory.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

CWnd* g_thumbnailStrip = nullptr;

CFrameList* List() { return GetScene().GetFrameList(); }

// What the frames an export reduces at once may hold together (see PrepareFramesForExport).
constexpr std::size_t kReductionsAtOnceBytes = std::size_t{24} << 20;

// What the renderings an export on the UI thread leaves to the frames may take together (see
// SetKeptRenderingsBytes): a thousand frames of 4367 x 1561 would hold 28 GB.
std::size_t g_keptRenderingsBytes = std::size_t{1} << 30;

bool IsZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

void SetFrameRect(CFrame* frame, const RECT& rect)
{
    CFrameInfo info = frame->GetInfo();
    info.rect = rect;
    frame->SetInfo(info);
}

// The view's output scale for a render, back to 1.0 afterwards whatever happens.
class OutputScaleScope {
public:
    explicit OutputScaleScope(float scale) { GetViewTransform().SetOutputScale(scale > 0.0f ? scale : 1.0f); }
    ~OutputScaleScope() { GetViewTransform().SetOutputScale(1.0f); }
};

bool CursorIsOver(CWnd* window)
{
    if (!window || !window->GetSafeHwnd()) return false;
    POINT p{};
    GetCursorPos(&p);
    RECT r{};
    window->GetWindowRect(&r);
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

void SetThumbnailStripWindow(CWnd* window) { g_thumbnailStrip = window; }
CWnd* GetThumbnailStripWindow() { return g_thumbnailStrip; }

// ---- CFrame ----

CPaletteData* CFrame::PaletteInUse()
{
    CFrameList* list = List();
    if (!list || list->paletteMode == 1) return &m_palette;
    return &list->globalPalette;
}

std::unique_ptr<CArgbImage> CFrame::Draw(int index)
{
    CScene& scene = GetScene();
    const float s = scene.GetOutputScale();
    int w = 0, h = 0;
    scene.GetOutputSize(w, h);
    auto image = std::make_unique<CArgbImage>();
    image->Create(RECT{0, 0, std::max(w, 1), std::max(h, 1)});
    image->Fill(0);
    OutputScaleScope scale(s);
    scene.Render(image.get(), 1, index);
    return image;
}

CFrameInfo CFrame::CachedInfo(int index) const
{
    CFrameInfo info = m_info;
    // Frame 0 is always written whole.
    if (index == 0) info.rect = RECT{};
    return info;
}

std::unique_ptr<CFrameCache> CFrame::NewCache(int index)
{
    auto cache = std::make_unique<CFrameCache>();
    cache->SetInfo(CachedInfo(index));
    cache->SetPaletteData(PaletteInUse());
    return cache;
}

void CFrame::SetInfoKeepingDrawing(int index, const CFrameInfo& info)
{
    if (info.IsEqual(m_info)) return;
    CFrameInfo sameRect = info;
    sameRect.rect = m_info.rect;
    if (renderStale || !m_cache || !sameRect.IsEqual(m_info)) {
        SetInfo(info);
        return;
    }
    m_info = info;
    m_cache->SetInfo(CachedInfo(index));
    optimizeStale = 1;
}

int CFrame::Render(int index, int thumbnailOnly)
{
    if (thumbnailOnly) return RenderThumbnail(index);
    if (!renderStale) {
        if (!m_renderingDropped || !m_cache) return 0;
        // Dropped after its reduction (or never drawn, its picture borrowed): the same pixels
        // drawn again, so what was made from them stays.
        m_cache->SetBorrowedImage(nullptr);
        m_cache->RestoreArgbImage(Draw(index));
        m_renderingDropped = false;
        return 1;
    }
    auto image = Draw(index);
    auto cache = NewCache(index);
    cache->SetArgbImage(std::move(image));
    SetCache(std::move(cache));
    renderStale = 0;
    optimizeStale = 1;
    return 1;
}

void CFrame::RenderAsPicture(int index, const CArgbImage& picture)
{
    auto cache = NewCache(index);
    cache->SetBorrowedImage(&picture);
    SetCache(std::move(cache));
    m_renderingDropped = true;
    m_droppedBounds = RECT{0, 0, picture.Width(), picture.Height()};
    renderStale = 0;
    optimizeStale = 1;
}

void CFrame::DropRendering()
{
    if (!m_cache) return;
    m_cache->SetBorrowedImage(nullptr);
    // What the memo keeps for a reduction at another strength (half a megabyte for a busy
    // palette) would outlive the pixels it was made from by the whole export.
    m_cache->ForgetPaletteMemo();
    if (const CArgbImage* image = m_cache->GetArgbImage()) {
        m_droppedBounds = image->rect;
        m_cache->DropArgbImage();
        m_renderingDropped = true;
    }
}

void CFrame::DropReducedImage()
{
    if (m_cache) m_cache->ClearPalImage();
    optimizeStale = 1;
}

int CFrame::RenderThumbnail(int index)
{
    if (!thumbnailStale) return 0;
    CScene& scene = GetScene();
    CFrameList* list = List();
    const bool busy = list && list->GetCount() > 5 && m_thumbnail && !scene.IsPlaying() && !list->forceThumbnails;
    if (busy) {
        CWnd* canvas = scene.GetCanvas();
        bool canvasActive = false;
        if (canvas && canvas->GetSafeHwnd()) {
            POINT p{};
            GetCursorPos(&p);
            canvasActive = ::GetFocus() == canvas->GetSafeHwnd() || ::WindowFromPoint(p) == canvas->GetSafeHwnd();
        }
        // Without a strip window the mouse counts as outside it.
        if (canvasActive || !CursorIsOver(g_thumbnailStrip)) return 0;
    }
    thumbnailStale = 0;
    SetThumbnail(nullptr);
    const float t = static_cast<float>(std::max(scene.GetSystemSet().thumbnailSize, 1));
    int w = 0, h = 0;
    scene.GetCanvasSize(w, h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    float s;
    int width, height;
    if (w > h) {
        s = t / static_cast<float>(w);
        width = static_cast<int>(t);
        height = static_cast<int>(static_cast<float>(h) * s);
    } else {
        s = t / static_cast<float>(h);
        height = static_cast<int>(t);
        width = static_cast<int>(static_cast<float>(w) * s);
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    CArgbImage image;
    image.Create(RECT{0, 0, width, height});
    image.Fill(0);
    {
        OutputScaleScope scale(s);
        scene.Render(&image, 1, index);
    }
    SetThumbnail(CreateDib32(image.pixels, SIZE{width, height}));
    return 1;
}

void CalcThumbnailSize(SIZE& size)
{
    CScene& scene = GetScene();
    const double t = std::max(scene.GetSystemSet().thumbnailSize, 1);
    int w = 0, h = 0;
    scene.GetCanvasSize(w, h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w > h) {
        size.cx = static_cast<LONG>(t);
        size.cy = static_cast<LONG>(t / w * h + 0.5);
    } else {
        size.cx = static_cast<LONG>(t / h * w + 0.5);
        size.cy = static_cast<LONG>(t);
    }
    size.cx = std::max<LONG>(size.cx, 1);
    size.cy = std::max<LONG>(size.cy, 1);
}

int CFrame::PrepareReduction(int index)
{
    Render(index, 0);
    if (optimizeStale && m_cache) {
        m_cache->SetPaletteData(PaletteInUse());
        m_cache->ClearPalImage();
    }
    return optimizeStale;
}

void CFrame::MakeReducedImage(DWORD background, int blank)
{
    CFrameList* list = List();
    m_cache->SetPaletteData(PaletteInUse());
    const int count = (!list || list->paletteMode == 1) ? m_cache->GetInfo().colorCount : list->globalPalette.GetCount();
    m_cache->CreatePalImage(count, background, blank);
}

CDibImage* CFrame::Optimize(DWORD background, int index, int blank)
{
    // A reduced image that stands, or a blank, needs no drawing of a frame whose rendering was
    // dropped (the cancelled export's worker makes the blanks, away from the scene's thread).
    if (renderStale || (!blank && (optimizeStale || !m_cache || !m_cache->GetPalImage()))) Render(index, 0);
    if (!m_cache) return nullptr;
    if (!m_cache->GetPalImage() || optimizeStale) MakeReducedImage(background, blank);
    optimizeStale = blank ? 1 : 0;
    return m_cache->GetPalImage();
}

bool CFrame::BeginReduction(int& colorCount, CPaletteData& palette)
{
    if (!m_cache || (m_cache->GetPalImage() && !optimizeStale)) return false;
    CFrameList* list = List();
    m_cache->SetPaletteData(PaletteInUse());
    colorCount = (!list || list->paletteMode == 1) ? m_cache->GetInfo().colorCount : list->globalPalette.GetCount();
    m_cache->ClearPalImage();
    palette = *m_cache->GetPaletteData();
    return true;
}

std::unique_ptr<CDibImage> CFrame::ReduceCopy(const FrameQuantizeSettings& settings, int colorCount, DWORD background,
                                              CPaletteData& palette, bool remember) const
{
    return m_cache ? m_cache->Reduce(settings, colorCount, background, &palette, remember) : nullptr;
}

void CFrame::FinishReduction(std::unique_ptr<CDibImage> image, const CPaletteData& palette)
{
    if (image && m_cache) {
        m_cache->SetPalImage(std::move(image));
        // Only the frame's own palette takes what the reduction built; the global one is
        // only read by it.
        if (m_cache->GetPaletteData() == &m_palette) m_palette = palette;
    }
    optimizeStale = 0;
}

CDibImage* CFrame::GetImage(DWORD background, int index, int blank)
{
    if (renderStale || !m_cache || !m_cache->GetPalImage()) Render(index, 0);
    if (!m_cache) return nullptr;
    if (!m_cache->GetPalImage()) MakeReducedImage(background, blank);
    return m_cache->GetPalImage();
}

RECT CFrame::GetImageBounds() const
{
    if (m_renderingDropped && m_cache) return m_droppedBounds;
    const CArgbImage* image = GetArgbImage();
    return image ? image->rect : RECT{};
}

// ---- CFrameList ----

namespace {

// One frame's reduction on the pool: what the frame gave to start it, and what comes back.
struct FrameReduction {
    bool needed = false;
    int colors = 0;
    CPaletteData palette;
    std::unique_ptr<CDibImage> image;
};

}  // namespace

struct CFrameList::ReductionAhead {
    FrameQuantizeSettings settings;
    DWORD fill = 0;
    std::vector<FrameReduction> work;
    std::vector<char> begun;
    // Nothing shows the frames' renderings after this export (the exports behind the
    // optimisation dialog; the previews show them): pictures shown as they are go undrawn, and
    // what is reduced is let go.
    bool dropRendered = false;
    // Declared last, so that it is stopped before the work it writes into goes.
    std::unique_ptr<CFramePipeline> pipeline;
};

void CFrameList::ReductionAheadDeleter::operator()(ReductionAhead* ahead) const { delete ahead; }

struct CFrameList::HandOverWork {
    // Frame i's reduced image from its hand-over until the frame after it is taken: what the
    // pool reads, so that it never asks a frame for it.
    std::vector<const CDibImage*> images;
    int taken = 0;
    // Frames handed over may be this many ahead of the last one taken: the images and prepared
    // work they hold stay bounded when take falls behind.
    int window = 0;
    // Declared last, so that it is stopped before the images it reads are let go.
    std::unique_ptr<CFramePipeline> pool;
};

void CFrameList::HandOverWorkDeleter::operator()(HandOverWork* work) const { delete work; }

void CFrameList::ReleaseTexturesEndingAt(int frame, bool keepShown)
{
    // A long animation of pictures keeps one texture per picture: the ones whose last frame is
    // behind go as the frames are rendered, rather than all staying in the driver's memory.
    const int shown = m_scene.GetCurFrame();
    for (int k = 0; k < m_scene.GetObjectCount(); ++k) {
        CGraphObj* object = m_scene.GetObjectAt(k);
        if (object->GetEndFrame() != frame || object->GetTexture().GetName() < 0) continue;
        if (keepShown && object->GetStartFrame() <= shown && shown < object->GetEndFrame()) continue;
        // Between thumbnails only the texture of a picture or a painter goes: it is their pixels
        // uploaded, which the next draw uploads again, while a shape's textures are made once
        // with it. An imported GIF is a painter a frame: its hundred textures stayed in the
        // driver after the thumbnails, each made anew, where now one is refilled frame by frame.
        if (keepShown && !dynamic_cast<CImageObj*>(object) && !dynamic_cast<CPainter*>(object)) continue;
        // The next draw of the object uploads its image again.
        object->GetTexture().Release();
        object->SetDirty(1);
    }
}

namespace {

// The files that drawing the stale frames reads, frame after frame: those of the pictures drawn
// there that have still to read theirs, each once, at the first stale frame that draws it. A file
// the image cache holds already (decoded ahead by a drop) is left out.
struct StalePictures {
    std::vector<std::string> paths;
    std::vector<int> first;  // frame i reads paths[first[i]] up to paths[first[i + 1]]
    // Frame i shows a picture object: drawing it makes and lets go of that picture's texture.
    std::vector<char> showsPicture;
};

StalePictures PicturesToRead(CScene& scene, CFrameList& frames)
{
    StalePictures p;
    const int n = frames.GetCount();
    p.first.assign(static_cast<std::size_t>(n) + 1, 0);
    p.showsPicture.assign(static_cast<std::size_t>(n), 0);
    std::vector<char> listed(static_cast<std::size_t>(scene.GetObjectCount()), 0);
    for (int i = 0; i < n; ++i) {
        p.first[static_cast<std::size_t>(i)] = static_cast<int>(p.paths.size());
        if (!frames.GetAt(i)->thumbnailStale) continue;
        for (int k = 0; k < scene.GetObjectCount(); ++k) {
            auto* picture = dynamic_cast<CImageObj*>(scene.GetObjectAt(k));
            if (!picture || !picture->IsVisible() || i < picture->GetStartFrame() || i >= picture->GetEndFrame()) continue;
            p.showsPicture[static_cast<std::size_t>(i)] = 1;
            if (listed[static_cast<std::size_t>(k)] || !picture->NeedsRebuild()) continue;
            listed[static_cast<std::size_t>(k)] = 1;
            const std::string& path = picture->GetFileName();
            if (!path.empty() && GetImageCache().Find(path) < 0) p.paths.push_back(path);
        }
    }
    p.first[static_cast<std::size_t>(n)] = static_cast<int>(p.paths.size());
    return p;
}

}  // namespace

const CArgbImage* CFrameList::PlainPictureAt(int index)
{
    if (m_scene.GetOutputScale() != 1.0f) return nullptr;
    int w = 0, h = 0;
    m_scene.GetOutputSize(w, h);
    CGraphObj* drawn = nullptr;
    for (int k = 0; k < m_scene.GetObjectCount(); ++k) {
        CGraphObj* object = m_scene.GetObjectAt(k);
        if (!object->IsVisible() || index < object->GetStartFrame() || index >= object->GetEndFrame()) continue;
        if (drawn) return nullptr;
        drawn = object;
    }
    auto* picture = dynamic_cast<CImageObj*>(drawn);
    if (!picture) return nullptr;
    // As a render of the frame sets it: its key tracks at the frame.
    picture->SetFrame(index, 0);
    return picture->GetPlainPicture(w, h);
}

void CFrameList::BeginReductionAhead(int index)
{
    if (!m_ahead || index < 0 || index >= static_cast<int>(m_ahead->work.size())) return;
    FrameReduction& w = m_ahead->work[static_cast<std::size_t>(index)];
    w.needed = GetAt(index)->BeginReduction(w.colors, w.palette);
    m_ahead->begun[static_cast<std::size_t>(index)] = 1;
    if (w.needed) m_ahead->pipeline->Submit(index);
}

bool CFrameList::AnyOptimizeStale() const
{
    for (const auto& frame : m_frames)
        if (frame->optimizeStale) return true;
    return false;
}

void CFrameList::RenderStaleFrames()
{
    if (PutOffFrameRender(*this)) return;
    CShownFrameKept shown(m_scene);
    m_scene.SetOffscreen(1);
    bool any = false;
    for (int i = 0; i < GetCount() && !any; ++i) any = GetAt(i)->RenderThumbnail(i) != 0;
    m_scene.SetOffscreen(0);
    if (any) {
        const int n = GetCount();
        // A pass with one frame left to draw (an edit, each picture of a drop) is over before its
        // progress could be read: showing it repainted the status bar at once twice, a third of
        // what a drop of sixty pictures did on this thread.
        int left = 0;
        for (int i = 0; i < n; ++i) left += GetAt(i)->thumbnailStale ? 1 : 0;
        const bool showProgress = left > 1;
        const std::string statusBefore = showProgress ? std::string() : GetStatusText();
        // Every stale frame is drawn once: the pictures read for them stay in their objects.
        CImageCachePass pass;
        // The pictures the frames' objects have still to read (all of them in a project just
        // opened) are decoded on the frame pool ahead of the frame being drawn.
        const StalePictures pictures = PicturesToRead(m_scene, *this);
        std::unique_ptr<CPictureDecodeAhead> ahead;
        if (pictures.paths.size() > 1) ahead = std::make_unique<CPictureDecodeAhead>(pictures.paths, kPictureDecodeAheadBytes);
        if (showProgress) SetStatusProgressRange(n, "Render Frames.......");
        m_scene.SetOffscreen(1);
        bool rendered = false;
        constexpr int kFramesPerReturn = 4;
        int pictureFrames = 0;
        for (int i = 0; i < n; ++i) {
            if (showProgress) SetStatusProgressPos(i);
            const int first = pictures.first[static_cast<std::size_t>(i)], end = pictures.first[static_cast<std::size_t>(i) + 1];
            if (ahead)
                for (int k = first; k < end; ++k) ahead->Before(k);
            const bool drawn = GetAt(i)->Render(i, 1) != 0;
            if (ahead)
                for (int k = first; k < end; ++k) ahead->After(k);
            rendered |= drawn;
            // The thumbnails of many pictures would otherwise leave a texture of every picture
            // in memory; the canvas uploads the ones it shows again as it draws them.
            ReleaseTexturesEndingAt(i + 1, true);
            // A released texture left a hole a little too small for the next picture and its
            // texture: without giving the holes' pages back, the sixty pictures of a reopened
            // project held a hundred megabytes of them at the end of this pass. Now the last
            // texture let go is refilled by the next picture of its size, and few holes are
            // left: every fourth frame drawn that shows a picture gives them back, where after
            // every one the next picture's pages faulted in again, a fifth of the reopening on
            // two cores. Only after such frames: a drop that adds a frame at a time walks the
            // whole strip each time, and the painters of an imported GIF, all of one size, take
            // each picture again where the last one was, where pages given back cost a fault
            // apiece: the import of a GIF of 640 x 480 frames took twice as long.
            if (drawn && pictures.showsPicture[static_cast<std::size_t>(i)] && ++pictureFrames % kFramesPerReturn == 0)
                ReturnFreedMemory();
        }
        // What the last few picture frames left goes back too.
        if (pictureFrames % kFramesPerReturn != 0) ReturnFreedMemory();
        if (showProgress)
            EndStatusProgress();
        else
            SkipStatusProgress(n, statusBefore);
        m_scene.SetOffscreen(0);
        if (rendered) {
            shown.Restore();
            RedrawCanvasCallback();
        }
    }
}

void CFrameList::RenderFrame(int index)
{
    if (index < 0 || index >= GetCount()) return;
    CShownFrameKept shown(m_scene);
    m_scene.SetOffscreen(1);
    GetAt(index)->Render(index, 0);
    m_scene.SetOffscreen(0);
}

namespace {

struct StaleDrawing {
    CFrameList* list = nullptr;
    std::vector<int> frames;
    bool cancelled = false;
};

}  // namespace

void CFrameList::DrawStaleInsideProgress(void* context, CRenderProgressDlg* dialog, std::int32_t* cancel)
{
    auto& work = *static_cast<StaleDrawing*>(context);
    const int n = static_cast<int>(work.frames.size());
    for (int k = 0; k < n; ++k) {
        if (dialog) dialog->PostMessage(kRenderProgressMessage, 0, static_cast<LPARAM>(k) * 1000 / n);
        PumpPendingMessages();
        if (GetKeyState(VK_ESCAPE) < 0 || (cancel && *cancel)) {
            work.cancelled = true;
            return;
        }
        const int i = work.frames[static_cast<std::size_t>(k)];
        if (i >= work.list->GetCount() || !work.list->GetAt(i)->renderStale) continue;
        work.list->RenderFrame(i);
        work.list->ReleaseTexturesEndingAt(i + 1);
    }
}

bool CFrameList::DrawStaleFramesShowingProgress(int least)
{
    StaleDrawing work;
    work.list = this;
    for (int i = 0; i < GetCount(); ++i)
        if (GetAt(i)->renderStale) work.frames.push_back(i);
    if (static_cast<int>(work.frames.size()) < std::max(least, 1)) return true;
    CRenderProgressDlg progress;
    progress.m_context = &work;
    progress.m_proc = DrawStaleInsideProgress;
    progress.DoModal();
    return !work.cancelled;
}

int CFrameList::RenderCurrentFrame()
{
    return RenderStaleThumbnails(*this, [] { return false; });
}

int RenderStaleThumbnails(CFrameList& frames, const std::function<bool()>& moreTime)
{
    if (!IsIdleRendering()) return 0;
    CScene& scene = GetScene();
    auto nextStale = [&frames, &scene] {
        const int current = scene.GetCurFrame();
        if (current >= 0 && current < frames.GetCount() && frames.GetAt(current)->thumbnailStale) return current;
        for (int i = 0; i < frames.GetCount(); ++i)
            if (frames.GetAt(i)->thumbnailStale) return i;
        return -1;
    };
    int index = nextStale();
    if (index < 0) return 0;
    CShownFrameKept shown(scene);
    frames.forceThumbnails = 1;
    scene.SetOffscreen(1);
    int rendered = 0;
    // The objects are put back at the current frame and the canvas drawn once for the whole
    // slice, not after every thumbnail: that was most of a thumbnail's cost, and it made
    // random effects shimmer on the canvas while the strip caught up.
    do {
        rendered += frames.GetAt(index)->Render(index, 1);
        index = nextStale();
    } while (index >= 0 && moreTime());
    scene.SetOffscreen(0);
    frames.forceThumbnails = 0;
    shown.Restore();
    RedrawCanvasCallback();
    return rendered;
}

void CFrameList::RenderAll()
{
    forceThumbnails = 1;
    for (auto& frame : m_frames) frame->thumbnailStale = 1;
    RenderStaleFrames();
    forceThumbnails = 0;
}

namespace {

std::uint64_t DrawingFingerprint(const CArgbImage& image)
{
    return FingerprintBytes(image.pixels, image.PixelCount() * sizeof(DWORD),
                            static_cast<std::uint64_t>(image.Width()) << 32 | static_cast<std::uint32_t>(image.Height()));
}

}  // namespace

void CFrameList::CreateFrameRects()
{
    const int n = GetCount();
    SetStatusProgressRange(n, "Create Frame rectangle...");
    const int remembered = m_scene.GetCurFrame();
    m_changedAreas.assign(static_cast<std::size_t>(n), ChangedArea{});
    for (int i = 0; i < n; ++i) {
        SetStatusProgressPos(i);
        CFrame* frame = GetAt(i);
        frame->Render(i, 0);
        const CArgbImage* now = frame->GetArgbImage();
        RECT rect{};
        if (i > 0) {
            const CArgbImage* before = GetAt(i - 1)->GetArgbImage();
            if (now && before) rect = now->GetChangedRect(*before);
        }
        frame->optimizeStale = 1;
        CFrameInfo info = frame->GetInfo();
        info.rect = rect;
        frame->SetInfoKeepingDrawing(i, info);
        ChangedArea& area = m_changedAreas[static_cast<std::size_t>(i)];
        area.rect = rect;
        area.pixels = now ? DrawingFingerprint(*now) : 0;
        // A frame that could not be drawn leaves nothing to compare with: the next press tries again.
        area.same = now != nullptr && !frame->renderStale && frame->GetCache();
        area.serial = area.same ? frame->GetCache()->GetSerial() : 0;
    }
    m_scene.SetCurrentFrame(remembered, 1);
    EndStatusProgress();
}

bool CFrameList::FrameRectsAreChangedAreas() const
{
    if (m_changedAreas.size() != m_frames.size()) return false;
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        const CFrame& frame = *m_frames[i];
        ChangedArea& area = m_changedAreas[i];
        if (CRect(frame.GetInfo().rect) != area.rect || frame.renderStale) return false;
        const CFrameCache* cache = frame.GetCache();
        if (!cache) return false;
        if (cache->GetSerial() != area.serial) {
            // Drawn again since (or a project with other frames): the same pixels give the same
            // rectangles.
            const CArgbImage* image = cache->GetArgbImage();
            if (!image) return false;
            area.same = DrawingFingerprint(*image) == area.pixels;
            area.serial = cache->GetSerial();
        }
        if (!area.same) return false;
    }
    return true;
}

void CFrameList::ResetFrameRects()
{
    const int n = GetCount();
    SetStatusProgressRange(n, "Reset Frame rectangle...");
    const int remembered = m_scene.GetCurFrame();
    for (int i = 0; i < n; ++i) {
        SetStatusProgressPos(i);
        CFrame* frame = GetAt(i);
        frame->Render(i, 0);
        frame->optimizeStale = 1;
        CFrameInfo info = frame->GetInfo();
        info.rect = RECT{};
        frame->SetInfoKeepingDrawing(i, info);
    }
    m_scene.SetCurrentFrame(remembered, 1);
    EndStatusProgress();
}

void CFrameList::PrepareOptimize()
{
    const int n = GetCount();
    SetStatusProgressRange(n, "Optimizing Frames.......");
    m_scene.SetOffscreen(1);
    CShownFrameKept shown(m_scene);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        SetStatusProgressPos(i);
        CFrame* frame = GetAt(i);
        // During an export, a frame that is a picture shown as it is needs no drawing: the pool
        // reduces the picture where it lies.
        if (const CArgbImage* picture = m_ahead && m_ahead->dropRendered && frame->renderStale ? PlainPictureAt(i) : nullptr)
            frame->RenderAsPicture(i, *picture);
        else
            any |= frame->PrepareReduction(i) != 0;
        // The pool reduces this frame while the next one is rendered here.
        BeginReductionAhead(i);
        ReleaseTexturesEndingAt(i + 1);
    }
    shown.Restore();
    m_scene.SetOffscreen(0);
    if (any) RedrawCanvasCallback();
    EndStatusProgress();
}

int CFrameList::ReduceFramesInOrder(DWORD fill, const std::function<bool()>& stop, const std::function<void(int)>& reduced)
{
    const int n = GetCount();
    bool rendered = true;
    for (int i = 0; i < n && rendered; ++i) rendered = !GetAt(i)->renderStale && GetAt(i)->GetCache();
    if (!rendered) {
        // A frame still to be drawn is drawn here, on the thread that owns the scene for now,
        // so such a list is reduced one frame after another, with nothing else reading it.
        m_ahead.reset();
        int i = 0;
        for (; i < n; ++i) {
            if (stop()) break;
            GetAt(i)->Optimize(fill, i, 0);
            if (!HandOver(i)) break;
            reduced(i);
        }
        return i;
    }

    if (m_ahead && m_ahead->fill == fill && static_cast<int>(m_ahead->work.size()) == n) {
        // The pool has been reducing the frames since each was rendered: they are taken here in
        // order as they come. A stop leaves the rest as they are and waits only for the frames
        // already under way, so that nothing reads a frame after this returns.
        std::unique_ptr<ReductionAhead, ReductionAheadDeleter> ahead = std::move(m_ahead);
        int i = 0;
        for (; i < n; ++i) {
            if (stop()) break;
            FrameReduction& w = ahead->work[static_cast<std::size_t>(i)];
            if (!ahead->begun[static_cast<std::size_t>(i)]) {
                w.needed = GetAt(i)->BeginReduction(w.colors, w.palette);
                if (w.needed)
                    w.image = GetAt(i)->ReduceCopy(ahead->settings, w.colors, fill, w.palette, !ahead->dropRendered);
            } else if (w.needed) {
                ahead->pipeline->Wait(i);
            }
            GetAt(i)->FinishReduction(std::move(w.image), w.palette);
            // What the export reduced, it no longer needs drawn: the next use draws it again.
            if (ahead->dropRendered) GetAt(i)->DropRendering();
            w.palette = CPaletteData();
            if (!HandOver(i)) break;
            reduced(i);
        }
        ahead.reset();
        ReleaseQuantizeScratch();
        return i;
    }

    // Frames are independent of each other: the pool reduces them on every core and this
    // thread puts each result in, in frame order, so progress and cancel keep their order.
    std::vector<FrameReduction> work(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        FrameReduction& w = work[static_cast<std::size_t>(i)];
        w.needed = GetAt(i)->BeginReduction(w.colors, w.palette);
    }
    const FrameQuantizeSettings settings = CurrentQuantizeSettings();
    const int done = RunFramesInOrder(
        n,
        [&](int i) {
            FrameReduction& w = work[static_cast<std::size_t>(i)];
            if (w.needed) w.image = GetAt(i)->ReduceCopy(settings, w.colors, fill, w.palette);
        },
        [&](int i) {
            FrameReduction& w = work[static_cast<std::size_t>(i)];
            GetAt(i)->FinishReduction(std::move(w.image), w.palette);
            w.palette = CPaletteData();
            reduced(i);
        },
        stop);
    ReleaseQuantizeScratch();
    return done;
}

int CFrameList::OptimizeAll()
{
    if (!AnyOptimizeStale()) return 1;
    const int n = GetCount();
    SetStatusProgressRange(n, "Optimizing Frames.......");
    const DWORD fill = m_scene.GetProjectSet().fillColor;
    ReduceFramesInOrder(fill, [] { return false; }, [](int i) { SetStatusProgressPos(i); });
    EndStatusProgress();
    return 1;
}

int CFrameList::OptimizeInDialog()
{
    if (!AnyOptimizeStale()) return 1;
    m_stopEvent = std::make_unique<CEvent>(false, true);
    INT_PTR result;
    {
        CGifOptimizeDlg dialog(this);
        result = dialog.DoModal();
    }
    progressWindow = nullptr;
    progressParent = nullptr;
    m_stopEvent.reset();
    return result == IDOK ? 1 : 0;
}

bool CFrameList::IsCancelled() const
{
    return m_stopEvent && WaitForSingleObject(m_stopEvent.get(), 0) == WAIT_OBJECT_0;
}

void CFrameList::CancelRender()
{
    if (m_stopEvent) m_stopEvent->SetEvent();
}

void CFrameList::RenderFramesInThread()
{
    // The progress range was set by the dialog before this thread started: the worker only
    // posts, so it can never block against a UI thread that is waiting for it.
    const int n = GetCount();
    const DWORD fill = m_scene.GetProjectSet().fillColor;
    HWND dialog = progressParent;
    int i = ReduceFramesInOrder(fill, [this] { return IsCancelled(); }, [&](int frame) {
        if (dialog) ::PostMessage(dialog, kOptimizeProgressMessage, 0, frame);
        CGifOptimizeDlg::RunWorkerStepHook(this, frame);
    });
    for (; i < n; ++i) GetAt(i)->Optimize(fill, i, 1);
}

void CFrameList::RenderAndBuildGlobalPalette()
{
    const int n = GetCount();
    m_scene.SetOffscreen(1);
    CShownFrameKept shown(m_scene);
    SetStatusProgressRange(n, "Render Frames.......");
    bool any = false;
    for (int i = 0; i < n; ++i) {
        SetStatusProgressPos(i);
        any |= GetAt(i)->Render(i, 0) != 0;
    }
    EndStatusProgress();
    shown.Restore();
    m_scene.SetOffscreen(0);
    if (any) RedrawCanvasCallback();

    bool transparent = false;
    for (const auto& frame : m_frames) transparent |= frame->GetInfo().transparent != 0;

    int w = 0, h = 0;
    m_scene.GetOutputSize(w, h);
    w = std::max(w, 1);
    h = std::max(h, 1);

    // The cut reads nothing but the renderings, the count asked for and the key. The preview
    // asks for the frames twice on every change of its dither or colour count, and a dither
    // change leaves all three as they were: the palette cut last time for them still holds,
    // unless someone has put other colours into it since.
    GlobalCut input;
    input.renderings.reserve(static_cast<std::size_t>(n));
    for (const auto& frame : m_frames) input.renderings.push_back(frame->GetCache() ? frame->GetCache()->GetSerial() : 0);
    input.width = w;
    input.height = h;
    input.maxColors = globalPalette.GetCount();
    input.transparent = transparent;
    input.key = m_scene.GetProjectSet().fillColor & 0x00FFFFFFu;
    {
        std::vector<DWORD> current(256);
        int currentCount = 0;
        globalPalette.GetColors(current.data(), currentCount);
        current.resize(static_cast<std::size_t>(std::clamp(currentCount, 0, 256)));
        if (!m_lastCut.palette.empty() && m_lastCut.renderings == input.renderings && m_lastCut.width == w &&
            m_lastCut.height == h && m_lastCut.maxColors == input.maxColors && m_lastCut.transparent == transparent &&
            m_lastCut.key == input.key && m_lastCut.palette == current) {
            // Stored again all the same, as a cut stores it: the display order starts afresh.
            globalPalette.SetColors(current.data(), static_cast<int>(current.size()));
            return;
        }
    }

    // The frames are cut as one picture, frame after frame, each padded with zero pixels to the
    // output size; they are read where the caches hold them, never copied side by side.
    const std::size_t framePixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<PixelSpan> spans;
    spans.reserve(static_cast<std::size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        const CArgbImage* image = GetAt(i)->GetArgbImage();
        const std::size_t count = image && image->pixels ? std::min(framePixels, image->PixelCount()) : 0;
        if (count) spans.push_back(PixelSpan{image->pixels, count});
        if (count < framePixels) spans.push_back(PixelSpan{nullptr, framePixels - count});
    }
    if (m_lastCut.renderings == input.renderings && m_lastCut.width == w && m_lastCut.height == h &&
        !m_lastCut.counted.empty())
        input.counted = std::move(m_lastCut.counted);
    else
        CountColorsOfSpans(spans, input.counted);
    DWORD colors[256] = {};
    const int count = CutGlobalPalette(spans, input.counted, input.maxColors, transparent, input.key, colors);
    constexpr std::size_t kKeptColoursLimit = std::size_t{1} << 22;
    if (input.counted.size() > kKeptColoursLimit) input.counted = {};
    globalPalette.SetColors(colors, count);
    // What the palette holds now, as the next call compares it.
    input.palette.resize(256);
    int stored = 0;
    globalPalette.GetColors(input.palette.data(), stored);
    input.palette.resize(static_cast<std::size_t>(std::clamp(stored, 0, 256)));
    m_lastCut = std::move(input);
}

void CFrameList::SetPalette(const CPaletteData& palette, int allFrames)
{
    DWORD colors[256];
    int count = 0;
    palette.GetColors(colors, count);
    if (paletteMode == 0) {
        globalPalette.SetColors(colors, count);
        for (auto& frame : m_frames) frame->optimizeStale = 1;
    } else {
        auto apply = [&](CFrame* frame) {
            frame->GetPalette().SetColors(colors, count);
            CFrameInfo info = frame->GetInfo();
            info.colorCount = count;
            frame->SetInfo(info);
            frame->optimizeStale = 1;
        };
        if (allFrames) {
            for (auto& frame : m_frames) apply(frame.get());
        } else {
            const int current = std::clamp(GetCurrentIndex(), 0, GetCount() - 1);
            apply(GetAt(current));
        }
    }
    PrepareOptimize();
    if (paletteStyle == 0) {
        GetPalette().GetColors(colors, count);
        globalPalette.SetColors(colors, count);
    }
}

void CFrameList::SetReducedFrameSink(ReducedFrameSink sink)
{
    m_sink = std::move(sink);
    m_handedOver = 0;
    m_sinkRefused = false;
}

bool CFrameList::HandOver(int index)
{
    HandOverWork* work = m_handOverWork.get();
    if (!work) return true;
    if (m_sinkRefused || index != m_handedOver) return !m_sinkRefused;
    CFrame* frame = GetAt(index);
    CDibImage* image = frame->GetCache() ? frame->GetCache()->GetPalImage() : nullptr;
    if (!image) {
        m_sinkRefused = true;
        return false;
    }
    // Set before the pool reads the frame: from here on nothing writes to it until it goes.
    image->SetFrameDelay(static_cast<DWORD>(frame->GetInfo().delay));
    work->images[static_cast<std::size_t>(index)] = image;
    if (work->pool)
        work->pool->Submit(index);
    else
        Prepare(index);
    ++m_handedOver;
    return TakeHandedOver(false);
}

void CFrameList::Prepare(int index)
{
    const HandOverWork& work = *m_handOverWork;
    const CDibImage* before = index > 0 ? work.images[static_cast<std::size_t>(index - 1)] : nullptr;
    if (m_sink.prepare) m_sink.prepare(index, *work.images[static_cast<std::size_t>(index)], before);
}

bool CFrameList::TakeHandedOver(bool all)
{
    HandOverWork* work = m_handOverWork.get();
    if (!work) return true;
    while (!m_sinkRefused && work->taken < m_handedOver) {
        const int k = work->taken;
        if (work->pool) {
            if (!all && m_handedOver - k <= work->window && !work->pool->Done(k)) break;
            work->pool->Wait(k);
        }
        if (!m_sink.take(k, *work->images[static_cast<std::size_t>(k)])) {
            m_sinkRefused = true;
            break;
        }
        // The frame before was read by its own prepare and by this frame's, both finished.
        if (k > 0) {
            GetAt(k - 1)->DropReducedImage();
            work->images[static_cast<std::size_t>(k - 1)] = nullptr;
        }
        ++work->taken;
    }
    return !m_sinkRefused;
}

std::size_t CFrameList::SetKeptRenderingsBytes(std::size_t bytes) { return std::exchange(g_keptRenderingsBytes, bytes); }

std::unique_ptr<std::vector<CDibImage*>> CFrameList::PrepareFramesForExport(int keepFrameRects,
                                                                           int returnWhenCancelled, int onUiThread)
{
    const int n = GetCount();
    std::vector<RECT> saved(static_cast<std::size_t>(n), RECT{});
    const CFrameInfo first = GetAt(0)->GetInfo();
    const RECT r0 = first.rect;
    if (!IsZero(r0)) SetFrameRect(GetAt(0), RECT{});
    if (!keepFrameRects) {
        for (int i = 1; i < n; ++i) {
            saved[static_cast<std::size_t>(i)] = GetAt(i)->GetInfo().rect;
            if (!IsZero(saved[static_cast<std::size_t>(i)])) SetFrameRect(GetAt(i), RECT{});
        }
    }
    auto images = std::make_unique<std::vector<CDibImage*>>(static_cast<std::size_t>(n), nullptr);
    if (paletteMode == 0 && paletteStyle == 0) RenderAndBuildGlobalPalette();
    const DWORD fill = m_scene.GetProjectSet().fillColor;
    // Each frame goes to the pool as soon as it is rendered, so the reduction runs beside the
    // rendering instead of after it; the reduction below takes the frames from there.
    m_ahead.reset(new ReductionAhead);
    m_ahead->settings = CurrentQuantizeSettings();
    m_ahead->fill = fill;
    m_ahead->work.resize(static_cast<std::size_t>(n));
    m_ahead->begun.assign(static_cast<std::size_t>(n), 0);
    int outputWidth = 0, outputHeight = 0;
    m_scene.GetOutputSize(outputWidth, outputHeight);
    const std::size_t frameBytes =
        static_cast<std::size_t>(std::max(outputWidth, 1)) * static_cast<std::size_t>(std::max(outputHeight, 1)) * 4;
    m_ahead->dropRendered = !onUiThread || frameBytes > g_keptRenderingsBytes / static_cast<std::size_t>(std::max(n, 1));
    ReductionAhead* ahead = m_ahead.get();
    // A frame being reduced, or reduced and waiting to be taken, holds about a 32-bit picture's
    // worth: its reduced image, the colours counted and sorted, the search of its palette. The
    // frames at once are bounded by those bytes, not by the cores: on fifteen cores the export
    // of sixty pictures of 1024 x 768 held thirty of them, which put its peak past twice the
    // pictures' bytes, and ran no faster than with eight.
    m_ahead->pipeline = std::make_unique<CFramePipeline>(
        n,
        [this, ahead](int i) {
            FrameReduction& w = ahead->work[static_cast<std::size_t>(i)];
            // An export that drops each frame's rendering once it is reduced keeps nothing
            // beside it for another strength: up to a window of frames wait to be taken at once.
            w.image = GetAt(i)->ReduceCopy(ahead->settings, w.colors, ahead->fill, w.palette, !ahead->dropRendered);
        },
        FramePoolThreadsWithin(frameBytes, kReductionsAtOnceBytes));
    if (m_sink.take) {
        // The sink's prepare (compressing a frame, the most of writing it) runs on a pool as
        // soon as a frame is handed over, so that the thread taking the frames in order only
        // writes them.
        m_handOverWork.reset(new HandOverWork);
        m_handOverWork->images.assign(static_cast<std::size_t>(n), nullptr);
        const int threads = FramePoolThreads();
        // One frame a thread: each frame waiting holds its reduced image and its compressed
        // bytes, and on many cores a deeper queue pushed the export's peak past twice its
        // pictures' bytes without making it faster.
        m_handOverWork->window = threads;
        // With one processor a pool would only take turns with this thread: the frames are
        // prepared here as they are handed over.
        if (threads > 1) m_handOverWork->pool = std::make_unique<CFramePipeline>(n, [this](int i) { Prepare(i); }, threads);
    }
    // Whatever the reduction did not take is stopped and dropped, however this ends: those
    // frames stay stale, and no pool thread reads a frame after this.
    struct StopAhead {
        CFrameList* list;
        bool drop;
        ~StopAhead()
        {
            list->m_ahead.reset();
            // The sink served this export only. Its pool stops first (the frames not yet
            // prepared are dropped); then the frames it still held go: the last one taken and
            // those never taken.
            if (HandOverWork* work = list->m_handOverWork.get()) {
                work->pool.reset();
                for (int k = std::max(work->taken - 1, 0); k < list->m_handedOver; ++k)
                    list->GetAt(k)->DropReducedImage();
                list->m_handOverWork.reset();
            }
            list->m_sink = ReducedFrameSink();
            list->m_handedOver = 0;
            list->m_sinkRefused = false;
            // No frame borrows a picture past the export.
            if (drop)
                for (auto& frame : list->m_frames) frame->DropRendering();
        }
    } stopAhead{this, m_ahead->dropRendered};
    PrepareOptimize();
    // Every frame is drawn now: while the pool reduces them and the file is written, this
    // thread uploads nothing.
    ReleaseTextureUploadBuffer();
    int ok = onUiThread ? OptimizeAll() : OptimizeInDialog();
    m_ahead.reset();
    if (m_handOverWork) {
        // The frames the reduction did not hand over (all of them when none was stale).
        for (int i = m_handedOver; ok && !m_sinkRefused && i < n; ++i) {
            GetAt(i)->GetImage(fill, i, 0);
            HandOver(i);
        }
        if (!ok || !TakeHandedOver(true) || m_handOverWork->taken != n) ok = 0;
    } else {
        for (int i = 0; i < n; ++i) {
            CDibImage* image = GetAt(i)->GetImage(fill, i, 0);
            if (image) image->SetFrameDelay(static_cast<DWORD>(GetAt(i)->GetInfo().delay));
            (*images)[static_cast<std::size_t>(i)] = image;
        }
    }
    if (!keepFrameRects) {
        for (int i = 1; i < n; ++i)
            if (!IsZero(saved[static_cast<std::size_t>(i)])) SetFrameRect(GetAt(i), saved[static_cast<std::size_t>(i)]);
    }
    if (!IsZero(r0)) GetAt(0)->SetInfo(first);
    if (ok || returnWhenCancelled) return images;
    return nullptr;
}

CDibImage* CFrameList::GetFrameForExport(int index)
{
    if (index < 0 || index >= GetCount()) return nullptr;
    const CFrameInfo first = GetAt(0)->GetInfo();
    const RECT r0 = first.rect;
    if (!IsZero(r0)) SetFrameRect(GetAt(0), RECT{});
    CFrame* frame = GetAt(index);
    RECT ri{};
    if (index > 0) {
        ri = frame->GetInfo().rect;
        if (!IsZero(ri)) SetFrameRect(frame, RECT{});
    }
    m_scene.SetOffscreen(1);
    CShownFrameKept shown(m_scene);
    const int changed = frame->PrepareReduction(index);
    shown.Restore();
    m_scene.SetOffscreen(0);
    if (changed) RedrawCanvasCallback();
    const DWORD fill = m_scene.GetProjectSet().fillColor;
    frame->Optimize(fill, index, 0);
    CDibImage* image = frame->GetImage(fill, index, 0);
    if (image) image->SetFrameDelay(static_cast<DWORD>(frame->GetInfo().delay));
    if (index > 0 && !IsZero(ri)) SetFrameRect(frame, ri);
    if (!IsZero(r0)) GetAt(0)->SetInfo(first);
    return image;
}
