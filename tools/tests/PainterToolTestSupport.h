#pragma once

// The painter tools on a scene: painters of known pixels on a canvas whose view is the scene,
// mouse input posted to the canvas as a drag would produce it, the status texts collected and
// the undo manager cleared; a panel for the tools' pages on request.

#include "geometry/ArgbImage.h"
#include "geometry/GLRenderer.h"
#include "geometry/StatusText.h"
#include "model/Comandmanger.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "tools/ToolWindows.h"
#include "tools/tests/ToolTestSupport.h"

#include <functional>
#include <string>
#include <vector>

// The canvas as a paint presents it: the scene, then the tools' overlays.
struct PresentedCanvas {
    std::vector<DWORD> pixels;
    int width = 0;
    DWORD At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

class PainterToolTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        GetComandManager().Clear();
        m_oldSink = SetStatusTextSink([this](const std::string& text) { m_status.push_back(text); });
    }
    void TearDown() override
    {
        SetToolOptionsPanel(nullptr);
        if (m_panel.GetSafeHwnd()) m_panel.DestroyWindow();
        SetStatusTextSink(m_oldSink);
        CSelectionArea::SetAnimate(0);
        GetComandManager().Clear();
        ToolTest::TearDown();
    }

    // A painter of w x h pixels from f(x, y), its image's top-left corner at the scene point
    // (left, top), selected and on every frame.
    CPainter* AddPainter(int w, int h, const std::function<DWORD(int, int)>& f, int left = 0, int top = 0)
    {
        auto p = std::make_unique<CPainter>();
        DWORD* px = new DWORD[static_cast<std::size_t>(w) * static_cast<std::size_t>(h)];
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * w + x] = f(x, y);
        p->SetPixels(px, w, h);
        p->GetTransform()->position.x += static_cast<float>(left);
        p->GetTransform()->position.y += static_cast<float>(top);
        p->SetFrameRange(0, 3);
        CPainter* raw = p.get();
        GetScene().SelectNone();
        raw->SetSelected(1);
        GetScene().AddObject(std::move(p));
        raw->SetFrame(0, 1);
        return raw;
    }
    // The pixel at image column x, row y.
    static DWORD& Pixel(CPainter& p, int x, int y)
    {
        CArgbImage& im = *p.GetImage();
        return im.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(im.Width()) + static_cast<std::size_t>(x)];
    }
    static std::vector<DWORD> Pixels(CPainter& p)
    {
        const CArgbImage& im = *p.GetImage();
        return std::vector<DWORD>(im.pixels, im.pixels + im.PixelCount());
    }
    static int Changed(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
    {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }
    // The canvas painted as its window paints it, the frame taken where it would be shown.
    PresentedCanvas PaintCanvas()
    {
        PresentedCanvas shown;
        RECT client{};
        m_canvas.GetClientRect(&client);
        if (CGLRenderer* renderer = GetGLRenderer()) renderer->SetCanvasClientSize(client.right, client.bottom);
        SetCanvasPresenter([&](CWnd*, const DWORD* pixels, int width, int height) {
            shown.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            shown.width = width;
        });
        GetScene().SetCanvasWnd(&m_canvas);
        SetCanvasPresenter(nullptr);
        return shown;
    }
    // A tool options panel for the pages the tools mount.
    void MountPanel()
    {
        ASSERT_TRUE(m_panel.CreateEx(0, "AfxWnd", "panel", WS_OVERLAPPED, 0, 0, 320, 480, nullptr, 0));
        SetToolOptionsPanel(&m_panel);
    }
    static CSelectionArea& Area() { return GetScene().GetSelectionArea(); }
    static void SelectRect(const RECT& r)
    {
        Area().ClearSaved();
        Area().SetRectangle(r);
        Area().BuildMask(0);
    }
    static bool Selected(int x, int y) { return Area().HitTest(POINT{x, y}); }
    static int Records() { return GetComandManager().GetUndoCount(); }

    // Moves with the left button held through the points, then the release at the last one.
    void PostDrag(const std::vector<POINT>& points, WPARAM keys = MK_LBUTTON)
    {
        for (const POINT& p : points) Post(WM_MOUSEMOVE, p.x, p.y, keys);
        const POINT last = points.empty() ? POINT{0, 0} : points.back();
        Post(WM_LBUTTONUP, last.x, last.y);
    }
    static void Press(CTool& tool, int x, int y)
    {
        CPoint p(x, y);
        tool.OnLButtonDown(0, &p);
    }
    static void Shift(bool down) { SetKeyStateOverride(VK_SHIFT, down); }

    std::vector<std::string> m_status;
    StatusTextSink m_oldSink;
    CWnd m_panel;
};
