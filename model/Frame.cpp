/*
 * Holds a frame's cache, thumbnail, info and palette, and raises the stale marks that later call
 * for new rendering. A change of info or a load marks the drawing stale. The scene is consulted
 * only to treat the current frame as selected.
 */
#include "model/Frame.h"

#include "gif/FrameCache.h"
#include "platform/GdiObject.h"

#include "geometry/FileVersion.h"
#include "model/Scene.h"
#include "platform/Archive.h"

CFrame::CFrame()
{
    m_palette.Reset();
}

CFrame::~CFrame()
{
    if (m_cache) m_cache->Release();
    SetThumbnail(nullptr);
}

void CFrame::SetCache(std::unique_ptr<CFrameCache> cache)
{
    if (m_cache) m_cache->Release();
    m_cache = std::move(cache);
    m_renderingDropped = false;
}

CArgbImage* CFrame::GetArgbImage() const
{
    return m_cache ? m_cache->GetArgbImage() : nullptr;
}

void CFrame::SetThumbnail(HBITMAP bitmap)
{
    // Setting the same handle again must not delete the bitmap that is being kept.
    if (m_thumbnail && m_thumbnail != bitmap) DeleteObject(m_thumbnail);
    m_thumbnail = bitmap;
}

bool CFrame::IsSelected(int ownIndex) const
{
    CScene* scene = FindScene();
    if (scene && ownIndex == scene->GetCurFrame()) return true;
    return m_selected != 0;
}

void CFrame::SetInfo(const CFrameInfo& info)
{
    // Compared before the assignment, since afterwards the two would always be equal.
    if (!info.IsEqual(m_info)) renderStale = 1;
    m_info = info;
}

void CFrame::InvalidateAll()
{
    renderStale = 1;
    thumbnailStale = 1;
    optimizeStale = 1;
}

void CFrame::Serialize(CArchive& ar, int paletteMode, int paletteStyle)
{
    const bool ownPalette = paletteMode == 1 && paletteStyle == 1;
    if (ar.IsStoring()) {
        m_info.Serialize(ar);
        ar << std::int32_t{0};
        if (ownPalette) m_palette.Serialize(ar);
        ar << m_selected;
        return;
    }
    const int build = GetFileBuild();
    m_info.Serialize(ar);
    std::int32_t reserved;
    ar >> reserved;
    // A build 2 file has no palette here even when ownPalette holds, and a build 52 file leaves
    // m_selected as it was.
    if (build >= 3 && ownPalette) m_palette.Serialize(ar);
    if (build >= 53) ar >> m_selected;
    renderStale = 1;
    thumbnailStale = 1;
}
