#pragma once

// A renderer over the surfaceless EGL platform for tests that draw and read the frame back.

#include "geometry/GLRenderer.h"
#include "geometry/RendererSettings.h"
#include "shell/RenderFlags.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class GLFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRenderClearFlag(1);
        SetOffscreenRenderFlag(0);
        SetIndependentRenderDevice(0);
        SetDisplayGridPattern(0);
        renderer = std::make_unique<CGLRenderer>();
        renderer->SetCanvasClientSize(kWidth, kHeight);
        renderer->Init(nullptr, 0xFF000000);
        SetGLRenderer(renderer.get());
        ASSERT_TRUE(renderer->windowContext.IsCurrent());
    }

    void TearDown() override
    {
        SetGLRenderer(nullptr);
        renderer.reset();
        SetRenderClearFlag(1);
        SetOffscreenRenderFlag(0);
        SetIndependentRenderDevice(0);
        SetDisplayGridPattern(0);
    }

    // An on-screen pass over the whole client area with a canvas rectangle.
    void BeginCanvas(const RECT& canvasRect, DWORD background)
    {
        renderer->background = background;
        renderer->SetCanvasRect(canvasRect);
        renderer->BeginFrame(kWidth, kHeight, -1, -1, 0);
        glMatrixMode(GL_MODELVIEW);
    }

    // An off-screen pass cleared to transparent black.
    void BeginImage(int width, int height)
    {
        SetOffscreenRenderFlag(1);
        renderer->SetCanvasRect({0, 0, width, height});
        renderer->BeginFrame(width, height, -1, -1, 0);
        glMatrixMode(GL_MODELVIEW);
    }

    DWORD Pixel(int x, int y, int width = kWidth, int height = kHeight)
    {
        std::vector<DWORD> frame;
        CGLRenderer::ReadFrame(frame, width, height);
        return frame[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }

    std::vector<DWORD> Frame(int width = kWidth, int height = kHeight)
    {
        std::vector<DWORD> frame;
        CGLRenderer::ReadFrame(frame, width, height);
        return frame;
    }

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    std::unique_ptr<CGLRenderer> renderer;
};
