#pragma once

// The off-screen renderer the drawing benchmarks share: a 1280 x 1024 canvas, made on first use
// and installed as the program's renderer.

#include "geometry/GLRenderer.h"

#include <memory>

inline CGLRenderer& BenchRenderer()
{
    static std::unique_ptr<CGLRenderer> renderer = [] {
        auto r = std::make_unique<CGLRenderer>();
        r->SetCanvasClientSize(1280, 1024);
        r->Init(nullptr, 0);
        SetGLRenderer(r.get());
        return r;
    }();
    return *renderer;
}
