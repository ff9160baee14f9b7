#pragma once

// A renderer over the surfaceless EGL platform for tests that draw and read the frame back.

#include "geometry/GLRenderer.h"
#include "geometry/RendererSettings.h"
#include "geometry/RenderFlags.h"
#include "geometry/FPoint.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

    // What the drawing sends to the frame, caught in feedback mode: each line as its two end
    // points and each polygon's vertex count, in frame coordinates (y down).
    struct Captured {
        std::vector<std::pair<CFPoint, CFPoint>> lines;
        std::vector<int> polygons;
        std::vector<std::vector<CFPoint>> polygonVertices;  // each polygon's corners, in frame coordinates
        int strips = 0; // lines that start a new strip (or stand alone)

        int Count(const CFPoint& a, const CFPoint& b) const
        {
            // Window coordinates come back as floats a hair off the integers.
            auto same = [](const CFPoint& p, const CFPoint& q) {
                return std::fabs(p.x - q.x) < 0.01f && std::fabs(p.y - q.y) < 0.01f;
            };
            int n = 0;
            for (const auto& l : lines)
                n += (same(l.first, a) && same(l.second, b)) || (same(l.first, b) && same(l.second, a));
            return n;
        }
        // The summed length of the lines that lie on the segment a-b.
        float LengthAlong(const CFPoint& a, const CFPoint& b) const
        {
            auto on = [&](const CFPoint& p) {
                const CFPoint ab = b - a, ap = p - a;
                const float cross = ab.x * ap.y - ab.y * ap.x;
                const float dot = ab.x * ap.x + ab.y * ap.y;
                return std::fabs(cross) < 0.01f * ab.Length() && dot >= -0.01f && dot <= Dot2(ab, ab) + 0.01f;
            };
            float total = 0;
            for (const auto& l : lines)
                if (on(l.first) && on(l.second)) total += (l.second - l.first).Length();
            return total;
        }
        float TotalLength() const
        {
            float total = 0;
            for (const auto& l : lines) total += (l.second - l.first).Length();
            return total;
        }
        // How often the square outline of +-d around p was drawn (its top edge counted).
        int Squares(const POINT& p, int d) const
        {
            const float x = static_cast<float>(p.x), y = static_cast<float>(p.y), f = static_cast<float>(d);
            return Count(CFPoint(x - f, y - f), CFPoint(x + f, y - f));
        }
    };
    Captured Capture(const std::function<void()>& draw, int frameHeight = kHeight)
    {
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint n = glRenderMode(GL_RENDER);
        Captured out;
        auto point = [&](GLint i) { return CFPoint(buffer[i], static_cast<float>(frameHeight) - buffer[i + 1]); };
        for (GLint i = 0; i < n;) {
            const GLint token = static_cast<GLint>(buffer[i++]);
            if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                out.strips += token == GL_LINE_RESET_TOKEN;
                out.lines.emplace_back(point(i), point(i + 2));
                i += 4;
            } else if (token == GL_POLYGON_TOKEN) {
                const GLint count = static_cast<GLint>(buffer[i++]);
                out.polygons.push_back(count);
                out.polygonVertices.emplace_back();
                for (GLint v = 0; v < count; ++v) out.polygonVertices.back().push_back(point(i + 2 * v));
                i += 2 * count;
            } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                       token == GL_COPY_PIXEL_TOKEN) {
                i += 2;
            } else {
                i += 1; // pass-through value
            }
        }
        return out;
    }

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    std::unique_ptr<CGLRenderer> renderer;
};
