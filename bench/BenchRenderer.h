#pragma once

// The off-screen renderer the drawing benchmarks share: made on first use with the canvas size
// given then (1280 x 1024 unless the benchmark asks otherwise) and installed as the program's
// renderer. Each benchmark is its own program, so the first call of each sets the size.

#include "geometry/GLRenderer.h"

#include <memory>

inline CGLRenderer& BenchRenderer(int canvasWidth = 1280, int canvasHeight = 1024)
{
    static std::unique_ptr<CGLRenderer> renderer = [&] {
        auto r = std::make_unique<CGLRenderer>();
        r->SetCanvasClientSize(canvasWidth, canvasHeight);
        r->Init(nullptr, 0);
        SetGLRenderer(r.get());
        return r;
    }();
    return *renderer;
}
