#pragma once

// One frame of the animation: its GIF frame information, its own palette, its selection and the
// marks that say what must be done again before it is shown or exported.

#include "gif/PaletteData.h"
#include "model/FrameInfo.h"
#include "platform/WinUser.h"

#include <cstdint>
#include <memory>

class CArchive;
class CArgbImage;
class CDibImage;
class CFrameCache;
class CFrameList;
struct FrameQuantizeSettings;

class CFrame {
public:
    // A frame's own palette starts reset: 256 colours in identity order.
    CFrame();
    // Releases the cache's images and the thumbnail.
    ~CFrame();
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    // The current frame always counts as selected.
    bool IsSelected(int ownIndex) const;
    void SetSelected(int flag) { m_selected = flag; }
    int GetSelectedFlag() const { return m_selected; }

    const CFrameInfo& GetInfo() const { return m_info; }
    // Replaces the info; a change marks the frame render stale.
    void SetInfo(const CFrameInfo& info);
    // The same where the infos differ in more than the rectangle (index is the frame's own).
    // The rectangle only crops the reduction, never the drawing: a frame drawn keeps its
    // drawing when only the rectangle changes, its cache takes the new one, and it is reduced
    // again.
    void SetInfoKeepingDrawing(int index, const CFrameInfo& info);
    CPaletteData& GetPalette() { return m_palette; }

    // Marks render, thumbnail and optimise stale.
    void InvalidateAll();

    // What the frame keeps of its last rendering; null before the first.
    CFrameCache* GetCache() const { return m_cache.get(); }
    void SetCache(std::unique_ptr<CFrameCache> cache);
    // The 32-bit image of the last rendering, or null.
    CArgbImage* GetArgbImage() const;
    HBITMAP GetThumbnail() const { return m_thumbnail; }
    // Takes ownership of the bitmap, deleting the previous one.
    void SetThumbnail(HBITMAP bitmap);

    // Rendering (index is the frame's own index in the list). Render draws the frame into a new
    // cache when render stale (or only the thumbnail); each returns 1 when it rendered.
    int Render(int index, int thumbnailOnly);
    int RenderThumbnail(int index);
    // The frame's rendering is the picture, unchanged (see CImageObj::GetPlainPicture): a new
    // cache that borrows the picture for its reduction instead of a drawn copy, as if dropped.
    // Only for the length of one export, which ends the borrowing with DropRendering.
    void RenderAsPicture(int index, const CArgbImage& picture);
    // Frees the 32-bit rendering of a frame that is reduced and that nothing shows, and ends a
    // borrowing; the reduced image stays. The next Render draws the same pixels again.
    void DropRendering();
    // Frees the reduced image of a frame that was written and that nothing shows; the next
    // export reduces it again.
    void DropReducedImage();
    // Renders, and when optimise stale drops the reduced image; returns the optimise-stale mark.
    int PrepareReduction(int index);
    // Renders, makes the reduced image when missing or optimise stale, then optimise stale =
    // blank. A blank image is a zero-filled placeholder of the frame's size.
    CDibImage* Optimize(DWORD background, int index, int blank);
    // The reduction in three steps, so that frames can be reduced on several threads at once.
    // BeginReduction (on the reducing thread, the frame rendered already) tells whether the frame
    // needs a new reduced image, and if so drops the old one and fixes the palette in use, a
    // copy of which goes into palette, and the colour count. ReduceCopy may run on any thread: it
    // reads only the cache and works on that copy (remember: as CFrameCache::Reduce has it).
    // FinishReduction, on the reducing thread, puts
    // the image (when one was made) and the palette in and clears the optimise mark, as
    // Optimize does.
    bool BeginReduction(int& colorCount, CPaletteData& palette);
    std::unique_ptr<CDibImage> ReduceCopy(const FrameQuantizeSettings& settings, int colorCount, DWORD background,
                                          CPaletteData& palette, bool remember = true) const;
    void FinishReduction(std::unique_ptr<CDibImage> image, const CPaletteData& palette);
    // Renders and makes the reduced image only when missing; the optimise mark stays.
    CDibImage* GetImage(DWORD background, int index, int blank);
    // The rectangle of the cache's 32-bit image; empty before the first rendering.
    RECT GetImageBounds() const;

    // The frame record of the project file; the list's palette mode and style decide whether
    // the frame's own palette is in it.
    void Serialize(CArchive& ar, int paletteMode, int paletteStyle);

    std::int32_t renderStale = 1;
    std::int32_t optimizeStale = 0;
    std::int32_t thumbnailStale = 1;

private:
    CPaletteData* PaletteInUse();
    void MakeReducedImage(DWORD background, int blank);
    // A new cache for the frame's rendering, with its info and palette.
    std::unique_ptr<CFrameCache> NewCache(int index);
    // The info as the cache of frame `index` keeps it.
    CFrameInfo CachedInfo(int index) const;
    // The frame drawn by the scene into a new 32-bit image at output size.
    std::unique_ptr<CArgbImage> Draw(int index);

    std::unique_ptr<CFrameCache> m_cache;
    HBITMAP m_thumbnail = nullptr;
    CFrameInfo m_info;
    CPaletteData m_palette;
    std::int32_t m_selected = 0;
    // The cache is current but holds no 32-bit image (dropped, or borrowed): its bounds.
    bool m_renderingDropped = false;
    RECT m_droppedBounds{};
};

// The thumbnail size for the current canvas, rounded (a rendered thumbnail truncates instead).
void CalcThumbnailSize(SIZE& size);
