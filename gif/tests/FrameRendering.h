#pragma once

// A frame given a finished rendering, as if the frame list had rendered it: its cache holds the
// picture, and the frame waits only for its colour reduction. The preview's tests and its
// benchmark build their projects this way.

#include "geometry/ArgbImage.h"
#include "gif/FrameCache.h"
#include "model/Frame.h"

#include <memory>

inline void SetFrameRendering(CFrame& frame, std::unique_ptr<CArgbImage> image)
{
    auto cache = std::make_unique<CFrameCache>();
    cache->SetInfo(frame.GetInfo());
    cache->SetArgbImage(std::move(image));
    cache->SetPaletteData(&frame.GetPalette());
    frame.SetCache(std::move(cache));
    frame.renderStale = 0;
    frame.optimizeStale = 1;
}
