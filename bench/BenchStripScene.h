#pragma once

// The scene the thumbnail-strip benchmarks draw: the off-screen renderer, a canvas and output of
// w x h and the program's default thumbnail size (64).

#include "BenchRenderer.h"
#include "model/Scene.h"

inline CScene& BenchStripScene(int w, int h, int rendererWidth, int rendererHeight)
{
    BenchRenderer(rendererWidth, rendererHeight);
    CScene& s = GetScene();
    s.SetCanvasSize(w, h);
    s.GetProjectSet().outputWidth = w;
    s.GetProjectSet().outputHeight = h;
    s.GetSystemSet().thumbnailSize = 64;
    return s;
}
