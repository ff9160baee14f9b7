#pragma once

// A small painter of one colour, added to the scene over its first frames and recorded as the
// user's addition.

#include "model/AddObjectComand.h"
#include "model/Scene.h"
#include "paint/Painter.h"

#include <memory>

inline CPainter* AddSolidPainter(CScene& scene, int endFrame)
{
    auto painter = std::make_unique<CPainter>();
    DWORD* pixels = new DWORD[16 * 12];
    for (int i = 0; i < 16 * 12; ++i) pixels[i] = 0xff2060c0u;
    painter->SetPixels(pixels, 16, 12);
    painter->SetFrameRange(0, endFrame);
    CPainter* raw = painter.get();
    scene.AddObject(std::move(painter));
    raw->SetFrame(0, 1);
    { CAddObjectComand added(raw); }
    return raw;
}
